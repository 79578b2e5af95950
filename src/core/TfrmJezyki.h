#pragma once
// The language dialog: lists the language files of the program folder and switches the language.
#include "core/language.h"
#include "platform/form.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

class TfrmJezyki : public Form {
    Q_OBJECT
public:
    explicit TfrmJezyki(LanguageHost& host, QWidget* parent = nullptr);

    void FormShow() override;
    void potwierdzClick();
    void lista_jezykowDblClick() { potwierdzClick(); }
    // Escape on the confirm button closes with Cancel; other keys do nothing.
    void potwierdzKeyPress(QChar& key);

    QLabel* Label1 = nullptr;
    QListWidget* lista_jezykow = nullptr;
    QPushButton* potwierdz = nullptr;
    // Hidden list of the *.lng files of the program folder, sorted by name without regard to case.
    QListWidget* FileListBox1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    LanguageHost& host_;
};
