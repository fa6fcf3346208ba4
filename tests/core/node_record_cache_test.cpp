/*
 * Checks that values derived from nodes are kept for as long as the cache can tell that a record
 * is the same one, and made again otherwise. Sameness means sharing the record: a copy of a node
 * still shares it, while a changed copy or a separately built equal node does not. The tests set a
 * list, read all values to fill the cache, set another list and count how many values had to be
 * made. The last test covers the lowered titles and bodies that searches run on.
 */
#include "rules/node_record_cache.h"
#include "rules/node_search_texts.h"

#include <gtest/gtest.h>

using namespace nodara;
using namespace Qt::StringLiterals;

namespace {

NodeModel node(const QString &id, const QString &title, const QString &body = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(title);
    n.setBody(body);
    return n;
}

// A cache of titles that counts how often a value is made.
struct CountingCache {
    NodeRecordCache<QString> cache;
    // Grows only when the cache calls the function passed to value(). Tests set it back to 0 after
    // the first fill to count just the work a new list causes.
    int made = 0;

    // Reads the value at each position in order, which also fills the cache. Some tests call it
    // for that effect alone and ignore the result.
    QStringList values()
    {
        QStringList result;
        for (qsizetype i = 0; i < cache.size(); ++i) {
            result.append(cache.value(i, [this](const NodeModel &n) {
                ++made;
                return n.title();
            }));
        }
        return result;
    }
};

TEST(NodeRecordCacheTest, ANewListMakesValuesOnlyForRecordsItDoesNotShare)
{
    const NodeModel a = node(u"a"_s, u"A"_s);
    const NodeModel b = node(u"b"_s, u"B"_s);
    const NodeModel c = node(u"c"_s, u"C"_s);
    CountingCache counting;
    counting.cache.setNodes({a, b, c});
    EXPECT_EQ(counting.values(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(counting.made, 3);

    // b edited, a and c swapped, d appended: only b and d are new records.
    NodeModel edited = b;
    // Changing the title gives the copy a record of its own, although the id is still "b". The id
    // alone must therefore not bring back the old value "B".
    edited.setTitle(u"B2"_s);
    counting.made = 0;
    counting.cache.setNodes({c, edited, a, node(u"d"_s, u"D"_s)});
    EXPECT_EQ(counting.values(), (QStringList{u"C"_s, u"B2"_s, u"A"_s, u"D"_s}));
    EXPECT_EQ(counting.made, 2);
}

TEST(NodeRecordCacheTest, InsertionsAndDeletionsKeepTheValuesOfTheNodesAround)
{
    QList<NodeModel> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.append(node(QString::number(i), u"T"_s + QString::number(i)));
    CountingCache counting;
    counting.cache.setNodes(nodes);
    counting.values();

    QList<NodeModel> changed = nodes;
    // Step by step the ids become 0 2 3 4 5, then 0 2 3 new 4 5, then 0 2 3 new 4, and finally
    // "last" is added. Four old records remain, some at other positions, so just two values are
    // made.
    changed.removeAt(1);
    changed.insert(3, node(u"new"_s, u"N"_s));
    changed.removeAt(5);
    changed.append(node(u"last"_s, u"L"_s));
    counting.made = 0;
    counting.cache.setNodes(changed);
    EXPECT_EQ(counting.values(),
              (QStringList{u"T0"_s, u"T2"_s, u"T3"_s, u"N"_s, u"T4"_s, u"L"_s}));
    EXPECT_EQ(counting.made, 2);
}

TEST(NodeRecordCacheTest, ARecordListedTwiceHasItsValueInBothPlaces)
{
    const NodeModel a = node(u"a"_s, u"A"_s);
    CountingCache counting;
    counting.cache.setNodes({a});
    counting.values();
    counting.made = 0;
    // One old record now feeds two positions. If the first use took the value away from the old
    // list, the second would have to make it again.
    counting.cache.setNodes({a, a});
    EXPECT_EQ(counting.values(), (QStringList{u"A"_s, u"A"_s}));
    EXPECT_EQ(counting.made, 0);
}

TEST(NodeRecordCacheTest, AnEqualRecordThatIsNotSharedIsMadeAgainAndInvalidateForgetsAll)
{
    CountingCache counting;
    counting.cache.setNodes({node(u"a"_s, u"A"_s)});
    counting.values();
    // Same id and fields, another record: its value may differ for all the cache knows.
    counting.cache.setNodes({node(u"a"_s, u"A"_s)});
    counting.values();
    EXPECT_EQ(counting.made, 2);
    // The list stays as it is, so the third value can only come from the values having been
    // dropped. The counter is not reset in this test: 1 for the first list, 1 for the second and 1
    // now.
    counting.cache.invalidate();
    counting.values();
    EXPECT_EQ(counting.made, 3);
}

TEST(NodeSearchTextsTest, MatchesTheLowerCasedNeedleInTitleOrBody)
{
    NodeSearchTexts texts;
    texts.setNodes({node(u"a"_s, u"Project PLAN"_s), node(u"b"_s, u"x"_s, u"Planning"_s),
                    node(u"c"_s, u"Ärger"_s)});
    EXPECT_TRUE(texts.contains(0, u"plan"_s));
    EXPECT_TRUE(texts.contains(1, u"plan"_s));
    EXPECT_FALSE(texts.contains(2, u"plan"_s));
    // Lowering has to work beyond ASCII, since the title holds a capital "Ä" and the needle a
    // small one. The empty needle below matches any text.
    EXPECT_TRUE(texts.contains(2, u"ärg"_s));
    EXPECT_TRUE(texts.contains(2, QString()));
    EXPECT_EQ(texts.loweredTitle(0), u"project plan"_s);
}

} // namespace
