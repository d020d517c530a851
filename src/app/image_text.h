#pragma once

#include "graph/held_edit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class GlobalDataEncoder;
class Scene;

// The one place where the shell asks the image builder for a whole program
// image: the scene plus the communication-interface bytes as module 1.
struct ProgramImageResult {
    bool ok = false;
    QByteArray bytes;      // the image
    QString text;          // one line of "0XAA, 0X55, ..." or "// 无数据"
    QStringList errors;    // why the build failed
    // What open node edit dialogs show and could not write back, which the
    // image therefore lacks (the build tried every pending write-back first).
    QList<HeldEdit> held;
};

ProgramImageResult buildProgramImage(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes);

// Why the scene's program image cannot be built (empty when it can), from a
// build that leaves the variable store as it is: compile's last check, for
// what no single line shows (the limits of the image's fields).
QStringList programImageProblems(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes);

// The size in bytes of the scene's program image, 0 when it cannot be
// built; the build claims no variables (the status bar's count). Measured
// in steps of a few nodes, so that the window keeps answering while a large
// project is measured: start, then step until it says it is done.
class ProgramImageSizeCount {
public:
    ProgramImageSizeCount();
    ~ProgramImageSizeCount();

    void start(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes);
    // Encodes up to `nodes` more nodes; true once the size is known.
    bool step(int nodes);
    qint64 bytes() const { return m_bytes; }

private:
    std::unique_ptr<GlobalDataEncoder> m_encoder;
    bool m_started = false;    // the encoder has the scene's nodes
    bool m_finished = false;   // all nodes are encoded and checked
    bool m_valid = false;      // and the image can be built
    qint64 m_bytes = 0;
};

// The same count at once.
qint64 programImageSize(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes);

// The commented listing of one node from a builder that has built nothing
// (only its fixed comment header).
QString emptyNodeEncodingListing(int nodeId);
