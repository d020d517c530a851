#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QPushButton;

// The title bar of a frameless dialog: title on the left, minimise,
// maximise and close on the right, in colours the owner sets. It moves its
// dialog when dragged and only signals the three window requests; the
// dialog decides what they do.
class NodeEditorTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 36;

    explicit NodeEditorTitleBar(QDialog* dialog);

    void setColors(const QColor& background, const QColor& text);
    void setTitle(const QString& title);
    void setMaximized(bool maximized);

    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getTextColor() const { return m_textColor; }
    QColor getHoverColor() const { return m_hoverColor; }
    QColor getCloseHoverColor() const { return m_closeHoverColor; }
    bool isMaximized() const { return m_maximized; }
    bool isDragging() const { return m_dragging; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* minimizeButton() const { return m_minButton; }
    QPushButton* maximizeButton() const { return m_maxButton; }
    QPushButton* closeButton() const { return m_closeButton; }

signals:
    void minimizeRequested();
    void maximizeRequested();
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildUI();
    void applyButtonStyle();

    QDialog* m_dialog;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_minButton = nullptr;
    QPushButton* m_maxButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QColor m_backgroundColor;
    QColor m_textColor;
    QColor m_hoverColor;
    QColor m_closeHoverColor;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_maximized = false;
};
