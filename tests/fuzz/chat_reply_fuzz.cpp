// A chat-completion reply body as the assistant functions read it, and the
// answer it carries through the readers that take an answer apart: the
// simplification's plan, rewire list and step pieces and their assembly,
// and the dataset export's answer. The body is also taken as the answer
// itself, as a service that answers with bare text would have it read.
#include "fuzz_support.h"

#include "../assistant/simplify_source.h"

#include "assistant/chat_completion_request.h"
#include "assistant/requirement_generation.h"
#include "assistant/simplify_workflow.h"

namespace {

void readAnswer(const QString& answer)
{
    static const simplify::SourceParts parts = simplify::splitSource(QString::fromUtf8(simplifytest::kSource));
    static const simplify::ThreadBlocks blocks = simplify::threadBlocks(parts.nodePart);
    simplify::cleanReply(answer);
    simplify::wholeMermaidPart(answer);
    for (const QStringList& ids : simplify::readPlan(answer, blocks))
        simplify::chunkCode(ids, blocks);
    simplify::chunkAnnotations(answer, blocks.order);
    QMap<QString, QString> rewire;
    simplify::readRewireList(answer, rewire);
    simplify::assemble({simplify::stepSegment(answer)}, parts.linkPart, rewire);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 256 * 1024)
        return 0;
    const QByteArray body = fuzzsupport::bytes(data, size);

    const chat_completion::Reply reply = chat_completion::readReply(body);
    if ((reply.hasChoice && !reply.hasChoices) || (!reply.content.isEmpty() && !reply.hasChoice)
        || (!reply.json && (reply.hasChoices || reply.hasError)))
        fuzzsupport::fail(QStringLiteral("the reply's parts disagree"));
    if (simplify::parseAnswer(body) != reply.content.trimmed())
        fuzzsupport::fail(QStringLiteral("the simplification reads another answer"));
    const requirement_generation::Answer answer = requirement_generation::parseAnswer(body);

    readAnswer(reply.content);
    readAnswer(answer.text);
    readAnswer(QString::fromUtf8(body));
    return 0;
}
