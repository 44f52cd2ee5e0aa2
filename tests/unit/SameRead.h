// Two reads of one data file by different paths must find the same: the
// entries' count, the lines passed over and what the bytes were.
#pragma once

#include <gtest/gtest.h>

#include "storage/DataFile.h"

inline void ExpectSameRead(const DataFileRead& got, const DataFileRead& expected) {
    EXPECT_EQ(got.opened, expected.opened);
    EXPECT_EQ(got.entries, expected.entries);
    EXPECT_EQ(got.linesPassedOver, expected.linesPassedOver);
    EXPECT_EQ(got.report.bytes, expected.report.bytes);
    EXPECT_EQ(got.report.undecodable, expected.report.undecodable);
    EXPECT_EQ(got.report.nulOutsideValue, expected.report.nulOutsideValue);
    EXPECT_EQ(got.TookAllIn(), expected.TookAllIn());
}
