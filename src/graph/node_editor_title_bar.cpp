/*
 * Provides a dialog's own title bar: a label, three window buttons, and dragging with the left
 * mouse button. Buttons and double-clicks only emit signals; whoever handles them changes the
 * window and reports the result through setMaximized(), which switches the button glyph and blocks
 * dragging. Colours set by setColors() reach the background through paintEvent() and the children
 * through style sheets.
 */
#include "graph/node_editor_title_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
// QColor lightness runs from 0 to 255; a background of 128 or less counts as dark.
constexpr int kLightnessLimit = 129;
const QString kRestoreGlyph = QString(QChar(0x2750));   // ❐
const QString kMaximizeGlyph = QString(QChar(0x25A1));  // □
}

NodeEditorTitleBar::NodeEditorTitleBar(QDialog* dialog)
    : QWidget(dialog), m_dialog(dialog), m_backgroundColor(QColor(0x31, 0x31, 0x31)), m_textColor(Qt::white),
      m_hoverColor(QColor(0x50, 0x50, 0x50)), m_closeHoverColor(QColor(0xC4, 0x2B, 0x1C))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildUI();
}

void NodeEditorTitleBar::buildUI()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(0);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(m_titleLabel);

    // Each button joins the layout as it is made, so the order of the calls is the order from left
    // to right.
    auto makeButton = [this, layout](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setFixedSize(36, 28);
        button->setFlat(true);
        button->setCursor(Qt::ArrowCursor);
        layout->addWidget(button);
        return button;
    };
    m_minButton = makeButton(QString(QChar(0x2500)));   // ─
    m_maxButton = makeButton(kMaximizeGlyph);
    m_closeButton = makeButton(QString(QChar(0x2715))); // ✕
    connect(m_minButton, &QPushButton::clicked, this, &NodeEditorTitleBar::minimizeRequested);
    connect(m_maxButton, &QPushButton::clicked, this, &NodeEditorTitleBar::maximizeRequested);
    connect(m_closeButton, &QPushButton::clicked, this, &NodeEditorTitleBar::closeRequested);
    // Has to come after the buttons exist, because it styles m_closeButton directly.
    applyButtonStyle();
}

// The colours are baked into the style text, so this must run again after each colour change. The
// close button's own sheet overrides the bar's, giving it a separate hover colour.
void NodeEditorTitleBar::applyButtonStyle()
{
    const QString text = m_textColor.name(QColor::HexRgb);
    setStyleSheet(QStringLiteral("QLabel {  color: %1;  font-size: 10pt;  font-weight: bold;  background: transparent;}"
                                 "QPushButton {  color: %1;  background: transparent;  border: none;  font-size: 13px;}"
                                 "QPushButton:hover {  background-color: %2;  border-radius: 4px;}")
                      .arg(text, m_hoverColor.name(QColor::HexRgb)));
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton {  color: %1;  background: transparent;  border: none;  font-size: 13px;}"
                       "QPushButton:hover {  background-color: %2;  border-radius: 4px;  color: white;}")
            .arg(text, m_closeHoverColor.name(QColor::HexRgb)));
}

// An invalid `text` means the text colour is chosen by contrast. A grey background of 49 is dark:
// white text and a hover grey of about 73 (150 %). A grey of 240 is light: dark text and a hover
// grey of 200 (240 / 1.2).
void NodeEditorTitleBar::setColors(const QColor& background, const QColor& text)
{
    m_backgroundColor = background;
    const bool dark = background.lightness() < kLightnessLimit;
    if (text.isValid())
        m_textColor = text;
    else
        m_textColor = dark ? QColor(Qt::white) : QColor(0x1E, 0x1E, 0x1E);
    m_hoverColor = dark ? background.lighter(150) : background.darker(120);
    applyButtonStyle();
    update();
}

void NodeEditorTitleBar::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void NodeEditorTitleBar::setMaximized(bool maximized)
{
    m_maximized = maximized;
    m_maxButton->setText(maximized ? kRestoreGlyph : kMaximizeGlyph);
}

void NodeEditorTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}

void NodeEditorTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dialog) {
        m_dragging = true;
        // With the press at (500, 300) and the dialog at (400, 280) the offset is (100, 20);
        // moving the mouse to (510, 300) then puts the dialog at (410, 280).
        m_dragOffset = event->globalPosition().toPoint() - m_dialog->pos();
    }
}

void NodeEditorTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && m_dialog && !m_maximized)
        m_dialog->move(event->globalPosition().toPoint() - m_dragOffset);
}

void NodeEditorTitleBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

// The base handler isn't called: it would forward to mousePressEvent() and start a drag on the
// second press.
void NodeEditorTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit maximizeRequested();
}
