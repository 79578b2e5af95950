#pragma once
// The configuration dialog: the user's contact lines and name for the reports, and the switch for automatic
// port detection. Its controls hold the current values for the whole run; other parts read them directly.
#include "core/language.h"
#include "platform/controls.h"
#include "platform/form.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

class TfrmKonfiguracja : public Form {
    Q_OBJECT
public:
    explicit TfrmKonfiguracja(LanguageHost& host, QWidget* parent = nullptr);

    void FormCreate();
    // Each showing, and once at start without showing: the user list and the chosen user.
    void FormShow() override;
    // Only Enter acts: a new name is added to the list, saved and chosen; a list that cannot be saved
    // leaves the name out and unchosen.
    void ccbUzytkownikKeyPress(QChar& key);
    // Saves the user list, the contact lines and [conf]; closes with OK only when all were written,
    // otherwise names each file not written (kom11 and its path) and stays open.
    void btnPotwierdzClick();
    void btnAnulujClick();

    QString UserDataFileName() const;  // user.dat: the contact lines
    QString UserListFileName() const;  // user.lst: the user names

    QTabWidget* PageControl1 = nullptr;
    QWidget *ts_daneuz = nullptr, *ts_zap = nullptr, *ts_pol = nullptr;
    QLabel *lab_du = nullptr, *lab_nazwa_uzytk = nullptr, *lab_nazwa_pliku = nullptr;
    QPlainTextEdit* memDane = nullptr;
    QComboBox* ccbUzytkownik = nullptr;
    QGroupBox* grb_auto = nullptr;
    CheckBox* chb_autozapis = nullptr;
    QLineEdit* edi_nazwa = nullptr;
    CheckBox* chbAutoPort = nullptr;
    QPushButton *btnPotwierdz = nullptr, *btnAnuluj = nullptr;

    // Index of the chosen user in the user list, -1 for none.
    int UserIndex = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Adds a newly typed name to the user list and chooses it; false when the list could not be saved.
    bool addTypedUser();
    LanguageHost& host_;
};
