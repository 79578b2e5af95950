#pragma once
// Every ReplyCode the reply parser (parser.cpp) can give a recognised line, grouped as the parser's branches
// are. The dispatcher must have exactly one handler for each.
#include <QString>
#include <vector>

struct ReplyCodeGroup {
    const char* what;           // the parser's branch, in words
    std::vector<QString> codes; // in the order the branch tests them
};

const std::vector<ReplyCodeGroup>& ReplyCodeGroups();
// All codes of all groups, each once.
std::vector<QString> ParserReplyCodes();
