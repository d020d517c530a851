#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class UserDialogs;

// The built-in simulator's window, as far as the main window hands it the
// program image: a provider that builds the image anew on every import, and
// the import field that receives it. Building the window starts no
// simulation and opens no port.
class SimulatorDialog : public QDialog {
    Q_OBJECT
public:
    using EncodedDataProvider = std::function<QString()>;

    explicit SimulatorDialog(QWidget* parent = nullptr);

    void setUserDialogs(std::shared_ptr<UserDialogs> dialogs);
    void setEncodedDataProvider(EncodedDataProvider provider);

    QPlainTextEdit* importField() const { return m_importField; }
    QPushButton* importButton() const { return m_importButton; }

public slots:
    // Asks the provider for the image text and takes it into the field.
    void importEncodedData();

private:
    UserDialogs& dialogs();

    EncodedDataProvider m_provider;
    QPlainTextEdit* m_importField = nullptr;
    QPushButton* m_importButton = nullptr;
    std::shared_ptr<UserDialogs> m_dialogs;
};
