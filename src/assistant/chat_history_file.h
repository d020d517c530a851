#pragma once

#include "assistant/chat_message.h"

#include <QList>
#include <QString>

#include <optional>

// The chat history file: one indented JSON object {"messages": [...],
// "timestamp": ms, "version": "1.0"}.
namespace chat_history {

// Writes the file through a temporary that replaces it only when complete;
// false with the reason (for the user) when it cannot be written.
bool write(const QString& path, const QList<ChatMessage>& messages, QString* error = nullptr);

// The messages of a history file, in file order; nullopt with the reason
// when the file cannot be read or is no history file (not JSON, not an
// object, no "messages" list).
std::optional<QList<ChatMessage>> read(const QString& path, QString* error = nullptr);

} // namespace chat_history
