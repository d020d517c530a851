#pragma once

#include <QString>

// The prompts of the dataset export: which system and user prompt belong
// to a prompt key. The three built-in keys select the level prompts; any
// other key is a user's own prompt.
namespace requirement_prompts {

struct Prompts {
    QString system;
    QString user;
};

// `content` is the text handed to the request (node data text or the
// first-level blocks).
Prompts forKey(const QString& key, const QString& content);

QString level1System();
QString level1Instructions();
QString level2System();
QString level2Instructions();
QString level3System();
QString level3Instructions();

} // namespace requirement_prompts
