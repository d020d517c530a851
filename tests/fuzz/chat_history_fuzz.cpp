// A chat history file as the chat service reads it, and the messages it
// gave written back: the written file must read back to the same messages.
#include "fuzz_support.h"

#include "assistant/chat_history_file.h"

// Takes the input as a file and has two accepted outcomes: a refusal that carries an error text,
// or messages that survive a write and a second read. Inputs above 256 KiB are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::initProcess();
    if (size > 256 * 1024)
        return 0;
    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("history.json"), data, size);
    // A second file name keeps the input file intact while the messages are written.
    static const QString written = fuzzsupport::scratchPath(QStringLiteral("history_written.json"));
    QString error;
    const std::optional<QList<ChatMessage>> messages = chat_history::read(path, &error);
    if (!messages) {
        if (error.isEmpty())
            fuzzsupport::fail(QStringLiteral("a history was refused without a reason"));
        return 0;
    }
    if (!chat_history::write(written, *messages, &error))
        fuzzsupport::fail(QStringLiteral("the history could not be written: %1").arg(error));
    const std::optional<QList<ChatMessage>> reread = chat_history::read(written, &error);
    // The sizes must match before the loop, which indexes both lists with the same i.
    if (!reread || reread->size() != messages->size())
        fuzzsupport::fail(QStringLiteral("the written history reads back otherwise"));
    for (qsizetype i = 0; i < messages->size(); ++i) {
        const ChatMessage& a = messages->at(i);
        const ChatMessage& b = reread->at(i);
        // Compares role, content, timestamp and id, so a change in one of them is enough to stop
        // the run.
        if (a.role != b.role || a.content != b.content || a.timestamp != b.timestamp || a.id != b.id)
            fuzzsupport::fail(QStringLiteral("message %1 reads back otherwise").arg(i));
    }
    return 0;
}
