#include "tasks/odbcload/LoadColumnPass.h"

#include <utility>

#include "common/TextReplace.h"
#include "repository/RepositoryText.h"

namespace {

const char* const MissingColumnsLead = "The following column(s) where missing from the source system: ";

std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Bracketed(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : "[" + name + "]";
}

void ReplaceInThreeCases(std::string& code, const std::string& reference)
{
    ReplaceAll(code, reference, "NULL");
    ReplaceAll(code, ToUpperAscii(reference), "NULL");
    ReplaceAll(code, ToLowerAscii(reference), "NULL");
}

}  // namespace

std::string NullMissingColumn(const std::string& code, const std::string& table, const std::string& column)
{
    std::string result = code;
    ReplaceInThreeCases(result, table + "." + column);
    ReplaceInThreeCases(result, column);
    return result;
}

LoadColumnPass::LoadColumnPass(LoadColumnRules rules, SourceHasColumn sourceHasColumn)
    : rules_(rules), sourceHasColumn_(std::move(sourceHasColumn))
{
}

void LoadColumnPass::AppendSeparators()
{
    if (!flags_.empty()) {
        selectList_ += ",";
        targetColumnList_ += ", ";
    }
}

const LoadColumnFlags& LoadColumnPass::Add(LoadColumnRow row)
{
    if (rules_.bracketNamesWithBlanks) {
        row.sourceTable = Bracketed(row.sourceTable);
        row.sourceColumn = Bracketed(row.sourceColumn);
    }
    if (rules_.textDriver)
        row.sourceTable.clear();

    bool missing = false;
    if (rules_.checkMissingColumns && !row.sourceTable.empty() && !row.sourceColumn.empty() &&
        !sourceHasColumn_(row.sourceTable, row.sourceColumn)) {
        missing = true;
        missingText_ += missingText_.empty() ? MissingColumnsLead : ",";
        missingText_ += row.sourceTable + "." + row.sourceColumn;
    }

    LoadColumnFlags flags;
    flags.date = ToUpperAscii(row.dataType) == "DATE";
    flags.numeric = row.numericFlag == "Y";
    flags.derived = row.transformType == "D" && !row.transformCode.empty();

    AppendSeparators();
    if (flags.derived) {
        ++transformations_;
        selectList_ +=
            missing ? NullMissingColumn(row.transformCode, row.sourceTable, row.sourceColumn) : row.transformCode;
    } else if (!row.sourceColumn.empty()) {
        ++columns_;
        flags.noSource = missing;
        if (missing)
            selectList_ += "''";
        else
            selectList_ += row.sourceTable.empty() ? row.sourceColumn : row.sourceTable + "." + row.sourceColumn;
    } else {
        ++rejected_;
        flags.noSource = true;
        selectList_ += "''";
    }
    targetColumnList_ += row.columnName;
    targetColumns_.push_back(row.columnName);
    flags_.push_back(flags);
    return flags_.back();
}
