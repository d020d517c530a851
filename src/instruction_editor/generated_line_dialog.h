#pragma once

#include <QDialog>

class QLabel;

// "生成的指令": the line the current page would write, shown only.
class GeneratedLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit GeneratedLineDialog(const QString& line, QWidget* parent = nullptr);
    QLabel* lineLabel = nullptr;
};
