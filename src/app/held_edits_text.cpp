/*
 * Words the boxes, the status line and the compile log entry that name edits which could not be
 * written into their nodes. A small table gives each product its verb and noun, the title and text
 * builders fill fixed sentences from it, and the texts for a saved project reuse those builders
 * with ProjectFile. No state is kept between calls.
 */
#include "app/held_edits_text.h"

#include "graph/node_node.h"

#include <QStringList>

namespace heldedits {

namespace {

const QString kNameSeparator = QStringLiteral("、");

// How the boxes name each product: the command's verb and what it made.
struct ProductWords {
    Product product;
    const char16_t* verb;
    const char16_t* made;
};

// Plain char16_t pointers let the table be constexpr; QString::fromUtf16 converts them at each
// use.
constexpr ProductWords kProducts[] = {
    {Product::ProjectFile, u"保存", u"文件"},
    {Product::DownloadPackage, u"导出", u"下载包"},
    {Product::Download, u"下载", u"下载的程序"},
    {Product::SimulatorImport, u"导入", u"导入的编码数据"},
    {Product::SimulatorSend, u"发送", u"发送的程序数据"},
};

const ProductWords& wordsOf(Product product)
{
    for (const ProductWords& words : kProducts)
        if (words.product == product)
            return words;
    // A product without a row gets the words of the first one, so a new enum value needs its own
    // row.
    return kProducts[0];
}

} // namespace

QString saveChangesQuestion(const QList<HeldEdit>& edits)
{
    const QString question = QStringLiteral("项目已被修改，是否保存更改？");
    const QString held = describe(edits);
    if (held.isEmpty())
        return question;
    return question + QStringLiteral("\n\n以下修改未能写入节点，保存项目也不会保存它们，丢弃则不再保留它们：\n\n") + held;
}

QString notInTitle(Product product)
{
    return QStringLiteral("部分修改未") + QString::fromUtf16(wordsOf(product).verb);
}

QString notInText(Product product, const QList<HeldEdit>& edits)
{
    const ProductWords& words = wordsOf(product);
    // One arg() call with three strings replaces the markers in a single pass, so a %1 or %2
    // within the described edits stays as it is.
    return QStringLiteral("以下修改未能写入节点，%1中没有它们：\n\n%2\n\n请在节点编辑窗口中修正后再%3。")
        .arg(QString::fromUtf16(words.made), describe(edits), QString::fromUtf16(words.verb));
}

QString reportWithout(const QString& done, Product product, const QList<HeldEdit>& edits)
{
    return done + QStringLiteral("\n\n") + notInText(product, edits);
}

QString notSavedTitle() { return notInTitle(Product::ProjectFile); }

QString notSavedText(const QList<HeldEdit>& edits)
{
    return QStringLiteral("项目已保存，但") + notInText(Product::ProjectFile, edits);
}

QString notSavedNote(const QList<HeldEdit>& edits)
{
    QStringList names;
    // Edits whose node no longer exists are left out; nodes titled A and B give 「A」、「B」.
    for (const HeldEdit& edit : edits)
        if (const std::shared_ptr<Node> node = edit.node.lock())
            names << QStringLiteral("「%1」").arg(node->getTitle());
    return QStringLiteral("节点%1编辑窗口中的修改未保存").arg(names.join(kNameSeparator));
}

QString notSavedStatus(const QList<HeldEdit>& edits)
{
    return QStringLiteral("项目已保存，") + notSavedNote(edits);
}

QString compileText(const HeldEdit& edit)
{
    return QStringLiteral("编辑窗口中的%1未写入节点：%2\n").arg(partsText(edit), edit.reason);
}

} // namespace heldedits
