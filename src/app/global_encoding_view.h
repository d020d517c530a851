#pragma once

#include "dialogs/user_dialogs.h"
#include "encoding/node_source.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class GlobalDataEncoder;
class QComboBox;
class QLabel;
class QTabWidget;
class QTextEdit;
class Scene;

// What an encoding run of the whole project needs: the scene (held weakly)
// and the checked assembly of the communication-interface records, which
// gives the reason when a record cannot be encoded.
struct GlobalEncodingInput {
    std::weak_ptr<Scene> scene;
    std::function<std::optional<QByteArray>(QString* error)> interfaces;
    // Where node contents come from; the nodes' content models when empty.
    encoding::NodeSourceLocator contentLocator;
};

// Runs `encoder` over the input; false with the messages when the interface
// records or the encoding fail (then nothing of the run may be shown).
bool runGlobalEncoding(GlobalDataEncoder& encoder, const GlobalEncodingInput& input, QStringList* errors);

// The non-modal view of what the project compiles to: seven text tabs, the
// exports of the encoding, and a refresh whenever a device's configuration
// or parameter changes. It owns its encoder and deletes itself on close.
class GlobalEncodingView : public QDialog {
    Q_OBJECT

public:
    // Encodes the project and shows the view, or the error dialog
    // "全局编码错误" with the reasons when the encoding fails; the dialog
    // shown is returned (it deletes itself when closed).
    static QDialog* open(const GlobalEncodingInput& input, std::shared_ptr<UserDialogs> dialogs);

    ~GlobalEncodingView() override;

    QTabWidget* tabs() const { return m_tabs; }
    QTextEdit* tabText(int tab) const;
    QComboBox* languageChooser() const { return m_language; }
    QLabel* statisticsLabel(int row, int column) const;

public slots:
    void exportText();
    void exportJson();
    void copyCompleteEncoding();
    // Encodes again and replaces the tab texts; on failure keeps them.
    void refresh();

private:
    GlobalEncodingView(const GlobalEncodingInput& input, std::unique_ptr<GlobalDataEncoder> encoder,
                       std::shared_ptr<UserDialogs> dialogs);
    void fillTexts();
    void followDevices();

    GlobalEncodingInput m_input;
    std::unique_ptr<GlobalDataEncoder> m_encoder;
    UserDialogsHolder m_dialogs;
    QTabWidget* m_tabs = nullptr;
    QList<QTextEdit*> m_texts;
    QComboBox* m_language = nullptr;
    QList<QLabel*> m_statistics;
};
