/*
 * Reads hand-built and down-versioned archives into the parameter blocks to check that Serialize
 * follows the document version set on the archive, leaves later fields at their defaults and
 * refuses a bad value.
 */
#include <gtest/gtest.h>

#include "core/model/Archive.h"
#include "core/model/BilateralLocal.h"
#include "core/model/BrainwavesLocal.h"
#include "core/model/EffectsLocal.h"
#include "core/model/Graph.h"

TEST(ParameterBlocks, OlderLayouts) {
    // Effects of version 6035 have no filters; bilateral below 6000 carries a dropped property.
    CEffectsLocal source;
    source.reverb.setValue(30);
    source.lowFilter.setValue(70);
    CArchive out;
    out.setDocumentVersion(7009);
    source.Serialize(out);
    CArchive in(out.bytes());
    in.setDocumentVersion(6035);
    CEffectsLocal oldEffects;
    oldEffects.Serialize(in);
    EXPECT_EQ(oldEffects.reverb.getValue(), 30);
    EXPECT_EQ(oldEffects.lowFilter.getValue(), 0);
    // The block is written as six parts of equal size and version 6035 reads four of them, so a
    // third of the bytes stays unread.
    EXPECT_EQ(in.remaining(), out.bytes().size() / 6 * 2);

    CBilateralLocal bilateral;
    bilateral.rate.setValue(90);
    CArchive storedNew;
    bilateral.Serialize(storedNew);
    CArchive storedOld;
    storedOld << true << false << true << false;
    bilateral.strength.Serialize(storedOld);
    // Stands where the dropped property was stored, between strength and rate; were it not
    // skipped, rate would take its bytes and some would remain.
    CSmartProperty extra;
    extra.init(TypePropertyMode::Value, "x", "", "%.0f", false, 0, 5);
    extra.Serialize(storedOld);
    bilateral.rate.Serialize(storedOld);
    CArchive oldIn(storedOld.bytes());
    oldIn.setDocumentVersion(5999);
    CBilateralLocal oldBlock;
    oldBlock.Serialize(oldIn);
    EXPECT_EQ(oldIn.remaining(), 0u);
    EXPECT_TRUE(oldBlock.enabled.load());
    EXPECT_TRUE(oldBlock.cubic.load());
    EXPECT_EQ(oldBlock.rate.getValue(), 90);
}

TEST(ParameterBlocks, BrainwaveKindOutOfRangeIsDamage) {
    CArchive out;
    // The record is complete otherwise, so the kind 5 alone can cause the throw.
    out << false << std::int32_t{5} << false;
    CBrainwavesLocal block;
    block.strength.Serialize(out);
    block.frequency.Serialize(out);
    CArchive in(out.bytes());
    EXPECT_THROW(block.Serialize(in), CArchiveException);
}
