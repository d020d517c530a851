#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "language/section_lines.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "插入程序段头": section number, thread number and alias of a new section,
// checked live against the program (checkSectionHeader) so that "确定" is
// only enabled for numbers that are free.
class SectionHeaderDialog : public QDialog {
    Q_OBJECT
public:
    struct Program {
        QString headPrefix;
        int maxSection = 0;        // of the editor's kind
        int suggestedThread = 1;
        std::function<bool(int)> sectionTaken;
        std::function<bool(int)> threadTaken;
        std::function<QList<int>()> usedThreads;  // ascending
    };
    explicit SectionHeaderDialog(Program program, QWidget* parent = nullptr);

    int section() const;
    int thread() const;
    QString alias() const;  // trimmed

    QSpinBox* sectionSpin = nullptr;
    QSpinBox* threadSpin = nullptr;
    QLineEdit* aliasEdit = nullptr;
    QLabel* hintLabel = nullptr;
    QLabel* threadStatusLabel = nullptr;
    QLabel* sectionStatusLabel = nullptr;
    QLabel* previewLabel = nullptr;
    QPushButton* okButton = nullptr;

private:
    void runCheck();

    Program m_program;
};
