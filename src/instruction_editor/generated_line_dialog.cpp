/*
 * Builds a small window that shows one instruction line, with an information icon beside it and a
 * centred OK button below. The line is handed to the label once, in the constructor, and nothing
 * here writes it back. OK ends the dialog through accept().
 */
#include "instruction_editor/generated_line_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

GeneratedLineDialog::GeneratedLineDialog(const QString& line, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("生成的指令"));
    setMinimumWidth(600);
    // Background and text colours are set together, so a dark desktop theme cannot leave light
    // text on the white window.
    setStyleSheet(QStringLiteral("QDialog, QLabel { background-color: white; color: black; }"
                                 "QPushButton { background-color: #f0f0f0; color: black; border: 1px solid #cccccc; "
                                 "padding: 5px 20px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(15);
    // Made without a parent; addLayout further down hands it to the dialog's layout, which then
    // owns it.
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    lineLabel = new QLabel(line, this);
    lineLabel->setTextFormat(Qt::PlainText);  // "<" in a condition is no tag
    lineLabel->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 12pt;"));
    lineLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lineLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(lineLabel, 1);
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addStretch();
    layout->addLayout(bottom);
}
