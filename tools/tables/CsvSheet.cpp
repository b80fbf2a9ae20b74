/*
 * Reads CSV in one pass over the characters, collecting a field, then a record, then the list of
 * records. Three flags hold the state: inside quotes, field begun, and just past a closing quote.
 * The first record finally becomes the header and the rest become numbered rows.
 */
#include "tools/tables/CsvSheet.h"

#include <stdexcept>

namespace Orv::Core {

CsvSheet CsvSheet::Parse(std::string_view text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    bool afterQuote = false;
    int line = 1;
    auto endField = [&] {
        record.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is emptied before reuse.
        field.clear();
        fieldStarted = false;
        afterQuote = false;
    };
    auto endRecord = [&] {
        endField();
        // A blank line carries no cells.
        if (!(record.size() == 1 && record[0].empty())) {
            records.push_back(std::move(record));
        }
        record.clear();
    };
    // A UTF-8 byte order mark would otherwise become part of the first header name.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" in quotes reads as a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                field.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            endField();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // Drops the CR of a CRLF pair; a lone CR is kept as text.
            continue;
        } else if (c == '\n') {
            endRecord();
            ++line;
        } else if (c == '"') {
            if (fieldStarted || afterQuote) {
                throw std::runtime_error("CSV line " + std::to_string(line) + ": quote inside an unquoted field");
            }
            quoted = true;
            fieldStarted = true;
        } else {
            if (afterQuote) {
                throw std::runtime_error("CSV line " + std::to_string(line) + ": text after a closing quote");
            }
            field.push_back(c);
            fieldStarted = true;
        }
    }
    if (quoted) {
        throw std::runtime_error("CSV line " + std::to_string(line) + ": unterminated quoted field");
    }
    // Closes a last record that has no line break after it. "a,b," ends with a non-empty record,
    // so its empty third field is kept.
    if (fieldStarted || afterQuote || !record.empty()) {
        endRecord();
    }
    CsvSheet sheet;
    if (records.empty()) {
        return sheet;
    }
    sheet.Names = std::move(records[0]);
    for (std::size_t r = 1; r < records.size(); ++r) {
        // Blank lines were dropped earlier, so r counts records and can lag behind the line number
        // in the text.
        sheet.Rows.emplace_back(static_cast<int>(r), std::move(records[r]));
    }
    return sheet;
}

} // namespace Orv::Core
