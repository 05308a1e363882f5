/*
 * Answers queries on the result lines and writes them out. An error is found by its line prefix,
 * the report text joins the lines with CRLF, and the report is saved through an atomic file after
 * conversion to code page 1251.
 */
#include "analysis/result_list.h"

#include "analysis/analysis_texts.h"
#include "base/atomic_file.h"
#include "base/cp1251.h"
#include "base/text_args.h"

#include <cstring>
#include <fstream>

namespace rizud {

bool ResultList::hasError() const
{
    for (const auto& line : m_lines)
        if (line.rfind(kPrefixError, 0) == 0)
            return true;
    return false;
}

std::string ResultList::reportText() const
{
    std::string text;
    // Every line, the last included, ends in CRLF; an empty list gives an empty string.
    for (const auto& line : m_lines)
        text += line + "\r\n";
    return text;
}

bool ResultList::saveReport(const std::string& fileName, std::string& errorText) const
{
    // Text files of the program are code page 1251, like every other file it writes.
    AtomicFile out;
    if (!out.open(fileName)) {
        errorText =
            textArgs(sec_text::kReportCannotCreate, {fileName, std::strerror(out.errorCode())});
        return false;
    }
    // commit runs only after a successful write, and either failure gives the same message.
    if (!out.write(utf8ToCp1251(reportText())) || !out.commit()) {
        errorText = textArgs(sec_text::kReportWriteFailed, {fileName});
        return false;
    }
    return true;
}

} // namespace rizud
