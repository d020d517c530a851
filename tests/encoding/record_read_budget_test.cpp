// Reading records back is a search over the field boundaries with a budget
// that grows with the record's size: bytes that would keep the search going
// far longer end it without a reading once the budget is spent.
#include "encoding/image_record_writer.h"

#include <gtest/gtest.h>

namespace img = encoding::image;

TEST(RecordReadBudget, ASpentBudgetEndsTheSearchWithoutAReading)
{
    // Thirty bytes of a node header part that the fuzzer made: readings of
    // most counts start well and fail late, so the whole search takes tens
    // of thousands of steps before it finds one, and twice the bytes would
    // take millions.
    const QByteArray bytes = QByteArray::fromHex("00010200010132c84b00001036b0002a9d1fc89fff020000d90000000005");
    img::RecordReadBudget ample(100 * bytes.size());
    const QList<qint32> whole = img::decodeRecordFields(bytes, 0, {}, {}, &ample);
    ASSERT_FALSE(ample.spent());
    const qint64 wholeSearch = img::RecordReadBudget(100 * bytes.size()).left() - ample.left();
    EXPECT_GT(wholeSearch, img::RecordReadBudget(0).left());

    // A budget smaller than the whole search ends it with no reading, and
    // is spent for every later reading it is given to.
    img::RecordReadBudget small(0);
    EXPECT_TRUE(img::decodeRecordFields(bytes, 0, {}, {}, &small).isEmpty());
    EXPECT_TRUE(small.spent());
    const QByteArray plain = img::encodeCSVLineToBinary(QStringLiteral("1,2,5,3,0"));
    EXPECT_TRUE(img::decodeRecordFields(plain, 5, {}, {}, &small).isEmpty());
    EXPECT_EQ(img::decodeRecordFields(plain, 5), (QList<qint32>{1, 2, 5, 3, 0}));

    // Without a budget of the caller's, the call has one for the bytes'
    // size, which this search overruns: no reading.
    ASSERT_GT(wholeSearch, img::RecordReadBudget(bytes.size()).left());
    EXPECT_FALSE(whole.isEmpty());
    EXPECT_TRUE(img::decodeRecordFields(bytes).isEmpty());
}
