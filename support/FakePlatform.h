// The headless platform for the tests: what nobody scripted fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HeadlessPlatform.h"

inline void FailTheTest(const std::string& what) { ADD_FAILURE() << what; }

// All of the headless platform, installed for the lifetime of this object.
struct FakePlatform : halvenor_support::HeadlessPlatform {
    FakePlatform() : HeadlessPlatform(FailTheTest) {}
};
