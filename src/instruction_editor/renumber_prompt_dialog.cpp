/*
 * Builds a modal message box that either reports there is nothing to renumber or asks before
 * renumbering. The constructor picks title, width, text and buttons from the kind, and addButton
 * ties each button to accept or reject, so the caller learns the answer from the dialog's result
 * alone.
 */
#include "instruction_editor/renumber_prompt_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kPromptStyle[] = "QDialog { background-color: white; color: black; }"
                            "QLabel { color: black; }"
                            "QPushButton { background-color: #f0f0f0; color: black; border: 1px solid #cccccc; "
                            "padding: 5px 20px; }"
                            "QPushButton:hover { background-color: #e0e0e0; }";

} // namespace

RenumberPromptDialog::RenumberPromptDialog(Kind kind, QWidget* parent) : QDialog(parent)
{
    const bool empty = kind == EmptyProgram;
    setWindowTitle(empty ? QStringLiteral("提示") : QStringLiteral("确认整理序号"));
    setModal(true);
    setMinimumWidth(empty ? 360 : 420);
    setStyleSheet(QString::fromUtf8(kPromptStyle));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(
        empty ? QStringLiteral("程序代码为空，无需整理序号。")
              : QStringLiteral("此操作将重新整理程序中所有纯数字序号、线程号和帧号。\n\n注意：\n"
                               "• 纯数字序号（如 1, 2, 3）会被重新编号\n• 线程号将根据段头自动修正（确保段内一致）\n"
                               "• 帧号将按段从1开始依次递增\n• 动作标识（如 A启动电机）不会改变\n"
                               "• 状态标识（如 S运行中）不会改变\n• 注释和空行不受影响\n\n是否继续？"),
        this);
    // Plain text keeps the line breaks of the message and stops QLabel from guessing at rich text.
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch();
    // Buttons are added between two stretches, which centre them; the order of the calls is the
    // order in buttons(), so for a confirmation index 0 accepts and index 1 rejects.
    if (empty) {
        addButton(QStringLiteral("确定"), true);
    } else {
        addButton(QStringLiteral("是"), true);
        addButton(QStringLiteral("否"), false);
    }
    m_buttonRow->addStretch();
    layout->addLayout(m_buttonRow);
}

void RenumberPromptDialog::addButton(const QString& text, bool accepts)
{
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, accepts ? &QDialog::accept : &QDialog::reject);
    m_buttonRow->addWidget(button);
    m_buttons << button;
}
