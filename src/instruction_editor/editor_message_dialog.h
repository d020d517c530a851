#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The instruction editor's own message boxes: white with black text, an
// optional symbol beside the text and a row of centred buttons, each of
// which accepts or rejects the box. The editor runs them through its dialogs.
class EditorMessageDialog : public QDialog {
    Q_OBJECT
public:
    struct Button {
        QString text;
        bool accepts;
    };

    // `symbol` ("⚠️", "ℹ️") stands left of the text; empty for none.
    EditorMessageDialog(const QString& title, const QString& symbol, const QString& text, int minimumWidth,
                        const QList<Button>& buttons, QWidget* parent);

    QLabel* symbolLabel() const { return m_symbol; }  // null without a symbol
    QLabel* textLabel() const { return m_text; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    QLabel* m_symbol = nullptr;
    QLabel* m_text = nullptr;
    QList<QPushButton*> m_buttons;
};

// A notice with one 确定: "⚠️" for a warning, "ℹ️" otherwise.
std::unique_ptr<EditorMessageDialog> editorNotice(const QString& title, const QString& text, bool warning,
                                                  QWidget* parent);
// 整理序号's two boxes: nothing to renumber (确定), and the question before
// renumbering (是 accepts, 否 rejects).
std::unique_ptr<EditorMessageDialog> renumberEmptyNotice(QWidget* parent);
std::unique_ptr<EditorMessageDialog> renumberConfirmation(QWidget* parent);
