/*
 * Builds the editor's modal message boxes from a title, an optional symbol, a text and a list of
 * buttons. The constructor does all the layout and ties each button to accept or reject; the free
 * functions below only supply wording, width and buttons. They return the box unshown, so the
 * caller runs it and reads the answer from the dialog's result.
 */
#include "instruction_editor/editor_message_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kMessageStyle[] = "QDialog, QLabel { background-color: white; color: black; }"
                             "QPushButton { background-color: #f0f0f0; color: black; border: 1px solid #cccccc; "
                             "padding: 5px 20px; }"
                             "QPushButton:hover { background-color: #e0e0e0; }";

const EditorMessageDialog::Button kOk{QStringLiteral("确定"), true};

} // namespace

EditorMessageDialog::EditorMessageDialog(const QString& title, const QString& symbol, const QString& text,
                                         int minimumWidth, const QList<Button>& buttons, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(minimumWidth);
    setStyleSheet(QString::fromUtf8(kMessageStyle));
    auto* layout = new QVBoxLayout(this);
    auto* textRow = new QHBoxLayout;
    if (!symbol.isEmpty()) {
        // Created only for a non-empty symbol; otherwise the member stays null and the text starts
        // at the left edge.
        m_symbol = new QLabel(symbol, this);
        m_symbol->setStyleSheet(QStringLiteral("font-size: 24px; margin-right: 10px;"));
        textRow->addWidget(m_symbol);
    }
    m_text = new QLabel(text, this);
    // Plain text keeps characters such as < and & as written, where Qt's automatic detection could
    // take them for markup. Line breaks in the text still show.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    textRow->addWidget(m_text, 1);
    layout->addLayout(textRow);
    auto* buttonRow = new QHBoxLayout;
    // This stretch and its twin after the loop share the spare width, which centres the buttons
    // between them.
    buttonRow->addStretch();
    for (const Button& button : buttons) {
        auto* pushButton = new QPushButton(button.text, this);
        // Both choices end the dialog; only the result differs. Buttons appear, and are kept in
        // m_buttons, in the order of the given list.
        connect(pushButton, &QPushButton::clicked, this, button.accepts ? &QDialog::accept : &QDialog::reject);
        buttonRow->addWidget(pushButton);
        m_buttons << pushButton;
    }
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
}

// The caller owns the box through the unique_ptr while Qt also counts it as a child of `parent`,
// so it has to be released before the parent is destroyed.
std::unique_ptr<EditorMessageDialog> editorNotice(const QString& title, const QString& text, bool warning,
                                                  QWidget* parent)
{
    return std::make_unique<EditorMessageDialog>(title, warning ? QStringLiteral("⚠️") : QStringLiteral("ℹ️"), text,
                                                 360, QList<EditorMessageDialog::Button>{kOk}, parent);
}

std::unique_ptr<EditorMessageDialog> renumberEmptyNotice(QWidget* parent)
{
    return std::make_unique<EditorMessageDialog>(QStringLiteral("提示"), QString(),
                                                 QStringLiteral("程序代码为空，无需整理序号。"), 360,
                                                 QList<EditorMessageDialog::Button>{kOk}, parent);
}

std::unique_ptr<EditorMessageDialog> renumberConfirmation(QWidget* parent)
{
    // Wider than the notices because of the long list. Closing the box without a button rejects
    // it, the same answer as 否.
    return std::make_unique<EditorMessageDialog>(
        QStringLiteral("确认整理序号"), QString(),
        QStringLiteral("此操作将重新整理程序中所有纯数字序号、线程号和帧号。\n\n注意：\n"
                       "• 纯数字序号（如 1, 2, 3）会被重新编号\n• 线程号将根据段头自动修正（确保段内一致）\n"
                       "• 帧号将按段从1开始依次递增\n• 动作标识（如 A启动电机）不会改变\n"
                       "• 状态标识（如 S运行中）不会改变\n• 注释和空行不受影响\n\n是否继续？"),
        420, QList<EditorMessageDialog::Button>{{QStringLiteral("是"), true}, {QStringLiteral("否"), false}}, parent);
}
