#pragma once

#include <QProcess>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QTemporaryDir;
class QTimer;
class QVBoxLayout;

// Renders Mermaid text to a picture with the external Mermaid command-line
// tool (which drives a Chromium-based browser) and shows the PNG it writes,
// or an error text. The tool runs as its own process with a 15 s limit.
class StateDiagramRenderer : public QWidget {
    Q_OBJECT
public:
    explicit StateDiagramRenderer(QWidget* parent = nullptr);
    ~StateDiagramRenderer() override;

    void render(const QString& text);
    void clear();

    // Where the tool and the browser are looked for first; a path set here
    // is used as it is, without searching.
    static inline const char* kMmdcSetting = "StateDiagram/mmdcPath";
    static inline const char* kBrowserSetting = "StateDiagram/browserPath";

    static QString detectMmdcPath();
    static QString detectBrowserPath();
    QString buildPuppeteerConfig();

    // How long a render may run before it is given up (15 s, which the
    // time-out message names); a test on a loaded machine gives the tool
    // longer, so that only a tool that hangs runs into it.
    void setRenderTimeout(int milliseconds);

    QString statusText() const;
    bool statusVisible() const;
    bool hasPicture() const;
    QSize pictureSize() const;
    QString inputPath() const { return m_mmdPath; }
    QString outputPath() const { return m_pngPath; }
    QStringList lastArguments() const { return m_lastArguments; }

signals:
    void renderCompleted();
    void renderFailed(const QString& error);

public slots:
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);
    void onRenderTimeout();

private slots:
    void onProcessError(QProcess::ProcessError error);

private:
    void setupUI();
    void startRender(const QString& inputPath, const QString& outputPath);
    void displayPng(const QString& path);
    void showError(const QString& message);
    void showStatus(const QString& message, const QString& styleSheet);
    void fail(const QString& message, const QString& reason);

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_statusLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QLabel* m_imageLabel = nullptr;
    QProcess* m_process = nullptr;
    QTimer* m_timeoutTimer = nullptr;
    // A private folder per widget: nobody else can plant a file or link there.
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_mmdPath;
    QString m_pngPath;
    QStringList m_lastArguments;
    // True while a started run still owes its one report; a run that timed
    // out or never started has reported already.
    bool m_runPending = false;

    static QString s_mmdcPath;
    static QString s_browserPath;
    static QString s_puppeteerConfigPath;
    static QString s_configuredBrowser;   // the browser the written file names
};
