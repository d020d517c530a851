/*
 * Runs GlobalDataEncoder over a scene to get the whole image, the reasons it cannot be built, or
 * its size. The full build commits pending edits first, while the check and the size count switch
 * off the committing of FPGA variables. The size count keeps its encoder between calls, so start
 * comes before the steps.
 */
#include "app/image_text.h"

#include "encoding/global_data_encoder.h"
#include "graph/node_scene.h"

#include <limits>

ProgramImageResult buildProgramImage(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    ProgramImageResult result;
    // Write-backs come before the encoding, so that the image includes them.
    if (scene)
        scene->commitPendingEdits();
    GlobalDataEncoder encoder(nullptr);
    encoder.setScene(scene);
    encoder.commInterfaceEncodings = commInterfaceBytes;
    result.ok = encoder.generateGlobalEncoding();
    result.errors = encoder.validationErrors;
    if (scene)
        result.held = scene->heldEdits();
    if (result.ok) {
        result.bytes = encoder.getStructuredArrayData();
        result.text = encoder.getStructuredArrayRaw();
    }
    return result;
}

QStringList programImageProblems(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    GlobalDataEncoder encoder(nullptr);
    encoder.setScene(scene);
    encoder.setCommitFpgaVariables(false);
    encoder.commInterfaceEncodings = commInterfaceBytes;
    if (encoder.generateGlobalEncoding())
        return {};
    // Callers read an empty list as success, so a failure without messages gets a general one.
    return encoder.validationErrors.isEmpty() ? QStringList{QStringLiteral("程序镜像无法生成")} : encoder.validationErrors;
}

ProgramImageSizeCount::ProgramImageSizeCount() = default;
ProgramImageSizeCount::~ProgramImageSizeCount() = default;

void ProgramImageSizeCount::start(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    m_encoder = std::make_unique<GlobalDataEncoder>(nullptr);
    m_encoder->setScene(scene);
    m_encoder->setCommitFpgaVariables(false);
    m_encoder->commInterfaceEncodings = commInterfaceBytes;
    // If this fails, the first step skips the encoding, drops the encoder and reports done with a
    // size of 0.
    m_started = m_encoder->beginGlobalEncoding();
    m_finished = false;
    m_valid = false;
    m_bytes = 0;
}

// Three kinds of step, each a turn of the event loop: encoding a slice of
// the nodes, the tables and checks of the whole image, the image itself.
bool ProgramImageSizeCount::step(int nodes)
{
    // Before start and after the last step there is no encoder, which counts as done.
    if (!m_encoder)
        return true;
    if (m_started && !m_finished) {
        if (!m_encoder->encodeNextNodes(nodes))
            return false;
        m_finished = true;
        m_valid = m_encoder->finishGlobalEncoding();
        return false;
    }
    if (m_valid)
        m_bytes = m_encoder->getStructuredArrayData().size();
    // What the run kept is let go at once, not with the next count.
    m_encoder.reset();
    return true;
}

qint64 programImageSize(const std::shared_ptr<Scene>& scene, const QByteArray& commInterfaceBytes)
{
    ProgramImageSizeCount count;
    count.start(scene, commInterfaceBytes);
    // The slice size covers any number of nodes, but finishing and reading the size are still
    // separate steps.
    while (!count.step(std::numeric_limits<int>::max())) {
    }
    return count.bytes();
}

QString emptyNodeEncodingListing(int nodeId)
{
    GlobalDataEncoder encoder(nullptr);
    return encoder.getNodeEncodingData(nodeId, true);
}
