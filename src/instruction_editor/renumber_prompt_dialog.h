#pragma once

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The two small boxes of 整理序号: white, a label above a row of centred
// buttons. "提示" says there is nothing to renumber (确定); "确认整理序号" asks
// before renumbering (是 accepts, 否 rejects).
class RenumberPromptDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { EmptyProgram, Confirmation };

    RenumberPromptDialog(Kind kind, QWidget* parent);

    QLabel* textLabel() const { return m_text; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }

private:
    void addButton(const QString& text, bool accepts);

    QLabel* m_text = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
};
