/*
 * Writes a value that is not written plainly: it is made in m_field, then copied out with its
 * separator.
 */
#include "storage/WrittenFormCsv.h"

namespace csv_detail {

[[gnu::noinline]] void CsvRowMaker::WriteField(std::string_view value, char separator) {
    m_field.clear();
    AppendCsvField(m_field, value);
    std::memcpy(m_out, m_field.data(), m_field.size());
    m_out += m_field.size();
    *m_out++ = separator;
}

}  // namespace csv_detail
