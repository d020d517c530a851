/*
 * Asks for the section number, thread number and alias of a new section header and judges them
 * while the user types. Every change of the three inputs runs runCheck, which asks the callbacks
 * in m_program what is taken, hands the answers to checkSectionHeader and shows its verdict in the
 * labels, the preview and the state of the OK button. After the dialog is accepted the caller
 * reads section(), thread() and alias().
 */
#include "instruction_editor/section_header_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const kRedStyle = "QLabel { padding: 4px; color: red; font-weight: bold; }";
const char* const kGreenStyle = "QLabel { padding: 4px; color: green; }";

}  // namespace

// The argument is moved into m_program, so the body must read m_program and not the emptied
// parameter. The widgets are created first, the change signals connected next, and runCheck runs
// last, because it writes to every status label and to okButton.
SectionHeaderDialog::SectionHeaderDialog(Program program, QWidget* parent) : QDialog(parent), m_program(std::move(program))
{
    // With sections up to 4 in use the spin box starts at 5, and the tool tip and the hint beside
    // it name the same 5.
    const int suggestedSection = m_program.maxSection + 1;
    const QString kindText = sectionKindFor(m_program.headPrefix).kindText;
    setWindowTitle(QStringLiteral("插入程序段头"));
    setMinimumWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background-color: white; color: black; } QLabel { color: black; }"
                                 "QSpinBox, QLineEdit { background-color: white; color: black; border: 1px solid #cccccc; }"));
    auto* layout = new QVBoxLayout(this);

    auto* sectionRow = new QHBoxLayout;
    sectionRow->addWidget(new QLabel(QStringLiteral("段号:"), this));
    sectionSpin = new QSpinBox(this);
    sectionSpin->setRange(1, kMaxSectionNumber);
    sectionSpin->setValue(suggestedSection);
    sectionSpin->setToolTip(QStringLiteral("建议使用 %1（当前最大段号 %2 + 1）").arg(suggestedSection).arg(m_program.maxSection));
    sectionRow->addWidget(sectionSpin);
    sectionRow->addWidget(new QLabel(QStringLiteral("（建议: %1）").arg(suggestedSection), this));
    sectionRow->addStretch();
    layout->addLayout(sectionRow);

    auto* threadRow = new QHBoxLayout;
    threadRow->addWidget(new QLabel(QStringLiteral("线程号:"), this));
    threadSpin = new QSpinBox(this);
    threadSpin->setRange(0, kMaxThreadNumber);
    // QSpinBox shows the special text in place of its minimum, so a value of 0 reads as 不设置.
    threadSpin->setSpecialValueText(QStringLiteral("不设置"));
    threadSpin->setValue(m_program.suggestedThread);
    threadSpin->setToolTip(QStringLiteral("设置段内指令的线程号（0表示不设置线程号）\n线程号不可重复！"));
    threadRow->addWidget(threadSpin);
    hintLabel = new QLabel(this);
    hintLabel->setStyleSheet(QStringLiteral("QLabel { color: gray; font-size: 10px; }"));
    threadRow->addWidget(hintLabel);
    threadRow->addStretch();
    layout->addLayout(threadRow);

    threadStatusLabel = new QLabel(this);
    threadStatusLabel->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(threadStatusLabel);

    auto* aliasRow = new QHBoxLayout;
    aliasRow->addWidget(new QLabel(QStringLiteral("别名:"), this));
    aliasEdit = new QLineEdit(this);
    aliasEdit->setPlaceholderText(QStringLiteral("例如: %1-初始化").arg(kindText));
    aliasEdit->setToolTip(QStringLiteral("输入段的描述性名称，帮助理解程序结构"));
    aliasRow->addWidget(aliasEdit);
    layout->addLayout(aliasRow);

    sectionStatusLabel = new QLabel(this);
    sectionStatusLabel->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sectionStatusLabel);

    layout->addWidget(new QLabel(QStringLiteral("预览:"), this));
    previewLabel = new QLabel(this);
    previewLabel->setTextFormat(Qt::PlainText);  // the alias is the user's text, never markup
    previewLabel->setStyleSheet(QStringLiteral("QLabel { padding: 8px; border-radius: 4px; background-color: #f5f5f5; }"));
    layout->addWidget(previewLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The signals carry the new value, but runCheck takes no argument and reads all three inputs
    // again, so one slot serves them all.
    connect(sectionSpin, qOverload<int>(&QSpinBox::valueChanged), this, &SectionHeaderDialog::runCheck);
    connect(threadSpin, qOverload<int>(&QSpinBox::valueChanged), this, &SectionHeaderDialog::runCheck);
    connect(aliasEdit, &QLineEdit::textChanged, this, &SectionHeaderDialog::runCheck);
    // Nothing was connected while the start values were set, so this first call fills the labels
    // and decides whether okButton starts enabled.
    runCheck();
}

int SectionHeaderDialog::section() const { return sectionSpin->value(); }
int SectionHeaderDialog::thread() const { return threadSpin->value(); }
QString SectionHeaderDialog::alias() const { return aliasEdit->text().trimmed(); }

void SectionHeaderDialog::runCheck()
{
    SectionHeaderCheckInput in;
    in.headPrefix = m_program.headPrefix;
    in.section = section();
    in.thread = thread();
    in.alias = aliasEdit->text();
    // Each callback may be unset. Without sectionTaken or threadTaken a number counts as free, and
    // without usedThreads the list is empty.
    in.sectionTaken = m_program.sectionTaken && m_program.sectionTaken(in.section);
    // Thread 0 means that no thread is set, so it is never looked up and cannot count as taken.
    in.threadTaken = in.thread > 0 && m_program.threadTaken && m_program.threadTaken(in.thread);
    in.usedThreads = m_program.usedThreads ? m_program.usedThreads() : QList<int>();
    in.suggestedThread = m_program.suggestedThread;
    const SectionHeaderCheck out = checkSectionHeader(in);
    previewLabel->setText(out.preview);
    hintLabel->setText(out.hint);
    threadStatusLabel->setText(out.threadStatus);
    // The thread line is coloured by threadOk alone, while the section line and okButton follow
    // accept, the verdict on the whole input.
    threadStatusLabel->setStyleSheet(QLatin1String(out.threadOk ? kGreenStyle : kRedStyle));
    sectionStatusLabel->setText(out.sectionStatus);
    sectionStatusLabel->setStyleSheet(QLatin1String(out.accept ? kGreenStyle : kRedStyle));
    okButton->setEnabled(out.accept);
}
