#pragma once
// The reply dispatcher's registry: the model's reply handlers register the codes they apply, one handler per
// code. InstrumentReplies::Apply is the frame around it (read record, failure rule, unknown code).
#include <QString>
#include <functional>
#include <map>
#include <vector>

class ReplyDispatcher {
public:
    // Applies one reply line: its value text and whether it carried the reply's end mark.
    using Handler = std::function<void(const QString& text, bool lastLine)>;

    // Registers the handler of a code. A code registered twice keeps its first handler and is listed in
    // duplicates(), which a test holds empty.
    void add(const QString& code, Handler handler);
    // Registers codes whose lines need no action.
    void addNoAction(std::initializer_list<const char*> codes);

    const Handler* find(const QString& code) const;
    std::vector<QString> codes() const;
    const std::vector<QString>& duplicates() const { return duplicates_; }

private:
    std::map<QString, Handler> handlers_;
    std::vector<QString> duplicates_;
};

