#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QTextEdit;
class UserDialogs;

// The window that shows a device's record as hexadecimal text and explains
// it byte by byte; "复制编码" puts the hexadecimal text on the clipboard.
class DeviceRecordWindow : public QDialog {
    Q_OBJECT

public:
    DeviceRecordWindow(const QString& kindWord, const QString& deviceName, const QString& signalTypeText,
                       const QByteArray& record, const QString& hex, const QStringList& explanation,
                       std::shared_ptr<UserDialogs> dialogs);

    QString summaryText() const;
    QString hexText() const;
    QString explanationText() const;

public slots:
    void copyHex();

private:
    std::shared_ptr<UserDialogs> m_dialogs;
    QLabel* m_summary = nullptr;
    QTextEdit* m_hex = nullptr;
    QTextEdit* m_explanation = nullptr;
};
