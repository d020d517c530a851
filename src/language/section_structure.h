#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Section headers and footers of a program and the queries over them. The
// program is a list of lines (one per text block, block numbers from 0).
namespace SectionSyntax {

bool isSectionHeader(const QString& line);   // code part, either kind
bool isSectionFooter(const QString& line);
// Trimmed (not cut) header: kind "L"/"C", section and thread (-1 without
// "_T"); outputs untouched on false.
bool extractSectionInfo(const QString& line, int& section, int& thread, QString& kind);
// 1 sequential, 2 combinational, 0 for headers, footers, comments, others.
int detectInstructionCategory(const QString& line);
// The name as a whole token of the line.
bool lineContainsNodeReference(const QString& line, const QString& name);

}  // namespace SectionSyntax

class SectionDocument {
public:
    explicit SectionDocument(QStringList lines) : m_lines(std::move(lines)) {}

    QString findSectionHeaderAt(int block) const;
    int sectionThreadNumberAt(int block) const;
    int sectionIndexForBlock(int block) const;
    bool isInSection(int block) const;
    int categoryAt(int block) const;
    bool checkConsistency(int* errorLine, QString* errorMessage) const;
    bool isThreadOwnedByCombinational(int thread) const;
    bool isThreadNumberUsed(int thread) const;
    QList<int> usedThreadNumbers() const;
    int suggestNextThreadNumber() const;
    int maxSectionNumber(const QString& kind) const;
    bool sectionNumberExists(const QString& kind, int section) const;

private:
    QStringList m_lines;
};
