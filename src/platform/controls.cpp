/*
 * Maps TColor values to Qt colours and stores each control's TColor as a dynamic property so it
 * can be read back. CheckBox forwards every toggle to OnClick. StatusBar places QLabel panels left
 * to right by their stored widths. setAlign records a dock side on a widget and gives its parent
 * one event filter, which re-runs realign whenever the parent resizes or asks for a new layout.
 */
#include "platform/controls.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QVariant>

namespace {
const char* kColorProp = "tcolor";
}

QColor toQColor(TColor c)
{
    switch (c) {
    case clWindow: return QColor(Qt::white);
    case clBtnFace: return QColor(240, 240, 240);
    case clYellow: return QColor(Qt::yellow);
    case clWhite: return QColor(Qt::white);
    case clRed: return QColor(Qt::red);
    case clLime: return QColor(0, 255, 0);
    case clGreen: return QColor(0, 128, 0);
    case clBlack: return QColor(Qt::black);
    case clSilver: return QColor(192, 192, 192);
    case clBlue: return QColor(Qt::blue);
    case clNone: break;
    }
    // clNone, and any value not listed, gives an invalid QColor.
    return {};
}

void setColor(QWidget* w, TColor c)
{
    if (!w)
        return;
    // Kept as an int property because the palette alone can't be mapped back to a TColor; colorOf
    // reads it.
    w->setProperty(kColorProp, int(c));
    QPalette p = w->palette();
    p.setColor(QPalette::Base, toQColor(c));
    p.setColor(QPalette::Window, toQColor(c));
    w->setPalette(p);
    // Without auto-fill the Window colour is not painted behind the control.
    w->setAutoFillBackground(true);
}

TColor colorOf(const QWidget* w)
{
    if (!w)
        return clNone;
    const QVariant v = w->property(kColorProp);
    return v.isValid() ? TColor(v.toInt()) : clWindow;
}

// ---- check box

CheckBox::CheckBox(QWidget* parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // toggled also fires for setChecked when the state actually changes, so OnClick runs for
    // changes made in code too.
    connect(this, &QCheckBox::toggled, this, [this](bool) {
        if (OnClick)
            OnClick();
    });
}

// ---- status bar

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) { setFixedHeight(19); }

void StatusBar::setPanelCount(int n)
{
    // Panels are removed from the end, and each label is deleted along with its entry.
    while (int(panels_.size()) > n) {
        delete panels_.back().label;
        panels_.pop_back();
    }
    while (int(panels_.size()) < n) {
        auto* l = new QLabel(this);
        l->setObjectName(objectName() + "_panel" + QString::number(panels_.size()));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Clicks pass through the label to the bar, so mousePressEvent sees them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        panels_.push_back({l, 50});
    }
    relayout();
}

void StatusBar::setPanelWidth(int i, int w)
{
    if (i >= 0 && i < panelCount()) {
        panels_[i].width = w;
        relayout();
    }
}

int StatusBar::panelWidth(int i) const { return i >= 0 && i < panelCount() ? panels_[i].width : 0; }

void StatusBar::setPanelText(int i, const QString& t)
{
    if (i >= 0 && i < panelCount())
        panels_[i].label->setText(t);
}

QString StatusBar::panelText(int i) const { return i >= 0 && i < panelCount() ? panels_[i].label->text() : QString(); }

// Uses the stored widths, not the stretched last panel; with widths 50 and 50, x = 75 gives 1 and
// x = 120 gives -1.
int StatusBar::panelAt(int x) const
{
    int right = 0;
    for (int i = 0; i < panelCount(); ++i) {
        right += panels_[i].width;
        if (x < right)
            return i;
    }
    return -1;
}

void StatusBar::relayout()
{
    int x = 0;
    for (int i = 0; i < panelCount(); ++i) {
        const bool last = i == panelCount() - 1;
        // The last label is stretched to fill the bar, but x still advances by its stored width.
        const int w = last ? std::max(panels_[i].width, width() - x) : panels_[i].width;
        panels_[i].label->setGeometry(x, 0, w, height());
        x += panels_[i].width;
    }
}

void StatusBar::resizeEvent(QResizeEvent*) { relayout(); }

void StatusBar::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        OnMouseDown(int(e->position().x()), int(e->position().y()));
}

// ---- docking

namespace {
const char* kAlignProp = "talign";

class AlignFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
            realign(static_cast<QWidget*>(o));
        // Returning false lets the parent still handle the event itself.
        return false;
    }
};
} // namespace

Align alignOf(const QWidget* w)
{
    const QVariant v = w->property(kAlignProp);
    return v.isValid() ? Align(v.toInt()) : Align::None;
}

void setAlign(QWidget* w, Align a)
{
    w->setProperty(kAlignProp, int(a));
    QWidget* p = w->parentWidget();
    if (!p)
        return;
    // One filter per parent, found by name (a plain QObject lookup: the filter has no meta-object of its own).
    if (!p->findChild<QObject*>("tx_align_filter", Qt::FindDirectChildrenOnly)) {
        auto* f = new AlignFilter(p);
        f->setObjectName("tx_align_filter");
        p->installEventFilter(f);
    }
    realign(p);
}

void realign(QWidget* parent)
{
    // Children are taken in child-list order: Top strips stack down from the top edge and Bottom
    // strips stack up from the bottom edge, and hidden ones are skipped. Client children all get
    // the rectangle left at the end.
    QRect r = parent->rect();
    const auto kids = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : kids) {
        switch (alignOf(w)) {
        case Align::Top:
            if (!w->isVisibleTo(parent)) break;
            w->setGeometry(r.left(), r.top(), r.width(), w->height());
            r.setTop(r.top() + w->height());
            break;
        case Align::Bottom:
            if (!w->isVisibleTo(parent)) break;
            // rect().bottom() is inclusive, hence the +1. In a parent 100 high, a 20-high top
            // strip and a 19-high bottom strip leave rows 20 to 80 for Client.
            w->setGeometry(r.left(), r.bottom() - w->height() + 1, r.width(), w->height());
            r.setBottom(r.bottom() - w->height());
            break;
        default: break;
        }
    }
    for (QWidget* w : kids)
        if (alignOf(w) == Align::Client)
            w->setGeometry(r);
}
