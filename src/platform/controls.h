#pragma once
// Small helpers for what the program expects of its controls and Qt lacks:
// a colour that carries state, a status bar with numbered panels, a check box whose handler
// runs on every change of state, named lookup of controls at run time.
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// Colours that carry state: set on a control and read back.
enum TColor { clNone = 0, clWindow, clBtnFace, clYellow, clWhite, clRed, clLime, clGreen, clBlack, clSilver, clBlue };
void setColor(QWidget* w, TColor c);
TColor colorOf(const QWidget* w); // clWindow when never set
QColor toQColor(TColor c);

// Finds a descendant control by its name; nullptr when there is none.
template <typename T = QWidget>
T* findControl(const QObject* root, const QString& name)
{
    return root->findChild<T*>(name);
}
// Same, with a name built from a prefix and a number ("edi_u_t" + 3).
template <typename T = QWidget>
T* findControl(const QObject* root, const QString& prefix, int n)
{
    return root->findChild<T*>(prefix + QString::number(n));
}

// Makes a named child control at a fixed position.
template <typename T, typename... A>
T* makeControl(QWidget* parent, const QString& name, int x, int y, int w, int h, A&&... args)
{
    auto* c = new T(std::forward<A>(args)..., parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, h);
    return c;
}

// A check box whose OnClick runs whenever its state changes, by the user or by code.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    CheckBox(const QString& text, QWidget* parent);
    bool Checked() const { return isChecked(); }
    void setChecked(bool on) { QCheckBox::setChecked(on); }
    std::function<void()> OnClick;
};

// A status bar with numbered panels of fixed widths (the last one takes what is left).
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    void setPanelCount(int n);
    int panelCount() const { return int(panels_.size()); }
    void setPanelWidth(int i, int w);
    int panelWidth(int i) const;
    void setPanelText(int i, const QString& t);
    QString panelText(int i) const;
    // Which panel holds x (from the bar's left edge); -1 past the last.
    int panelAt(int x) const;

    // Click at a position on the bar (x, y from its top-left).
    std::function<void(int x, int y)> OnMouseDown;

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void relayout();
    struct Panel { QLabel* label; int width; };
    std::vector<Panel> panels_;
};

// Docking of a child inside its parent, redone whenever the parent resizes:
// Top and Bottom strips keep their height, Client fills what is left.
enum class Align { None, Top, Bottom, Client };
void setAlign(QWidget* w, Align a);
Align alignOf(const QWidget* w);
// Lays out the aligned children of parent now.
void realign(QWidget* parent);
