// The result list and its report file.

#include "analysis/result_list.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(ResultList, ReportKeepsPrefixesInOrder)
{
    ResultList list;
    list.addInfo("Начало анализа: 10:00:00");
    list.addWarning("w");
    list.addError("e");
    EXPECT_TRUE(list.hasError());
    EXPECT_EQ(list.reportText(), "{i} Начало анализа: 10:00:00\r\n/!\\ w\r\n(!) e\r\n");
}

} // namespace
} // namespace rizud
