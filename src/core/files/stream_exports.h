#pragma once
// Exports of a recorder stream read block by block from its file, for recordings of any
// length: the text table and the raw doubles laid out exactly as the series exports lay out
// the same stretch decoded whole (loadRecordingSeries over min .. max), without their memory
// ceiling.

#include "base/file_handle.h"
#include "base/job_progress.h"
#include "catalogs/channel_conversion.h"
#include "files/data_file_model.h"
#include "numbers/eng_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rizud {

// Rows and bytes written, for the caller's report.
struct StreamExportResult {
    uint64_t rows = 0;
    uint64_t bytes = 0;
};

// The text table of the stream's channels (analog in channel order, then the logic input)
// over min .. max into fileName, code page 1251, through the atomic writer. Progress is in
// rows; a cancel fails with an empty error and leaves the old file.
bool SaveStreamTextTable(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, const std::string& fileName,
                         const std::string& xTitle, int width, bool xColumn, bool header,
                         double min, double max, JobProgress* progress, std::string& error,
                         StreamExportResult* result = nullptr,
                         const NumberSeparators& seps = userNumberSeparators());

// The raw doubles of the same stretch, one file per column as SaveRawSeries names them.
bool SaveStreamRawSeries(const DataFileContent& content, FileHandle& file,
                         const ChannelConversions& conversions, const std::string& fileName,
                         const std::string& xName, bool writeX, double min, double max,
                         JobProgress* progress, std::string& error,
                         std::vector<std::string>* written = nullptr);

// "#,##0.###" with extra decimals, as formatGrouped writes it, appended to out; separators
// are taken as given (single bytes in a code-page file).
void appendGrouped(std::string& out, double value, int extraDecimals, const NumberSeparators& seps);

} // namespace rizud
