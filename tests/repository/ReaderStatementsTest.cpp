/*
 * Compares the SQL that the repository reader sends with the expected text, character for
 * character, and checks what it makes of the rows it gets back. Each entry of Cases() pairs a
 * reader call with a function that builds the expected statement from a table prefix and a
 * terminator, and one test runs all entries for four repository types. The remaining tests script
 * rows for the export and view readers and look at the filled structs. The scripted connection is
 * reset between runs so that they do not affect each other.
 */
#include "tests/repository/ScriptedReaderTest.h"

#include <functional>

namespace {
class ReaderStatements : public ScriptedReaderTest { };

// One reader call and the statement it must send.
struct StatementCase {
    std::string name;
    // Picks the statement out of those the call sends. The first match is compared, so the
    // fragment must not occur in an earlier statement of the same call.
    std::string fragment;
    // The result of the reader call is ignored: no rows are scripted for these cases, and the
    // statement is what counts.
    std::function<void(CQxlMetaCom&)> run;
    // The statement for the prefix and terminator of the repository.
    std::function<std::string(const std::string& p, const std::string& t)> expected;
};

// Builds the 77 export columns in the order of the SELECT: 56 written out, 16 numbered et_doc
// columns and 5 at the end. The row test below addresses its values by position in this same
// order.
std::string ExportColumns()
{
    std::string columns =
        "et_obj_key, et_table_name, et_short_name, et_schema, et_description, et_active, et_created, et_updated, "
        "et_tablespace, et_initial_kb, et_next_kb, et_min_extents, et_max_extents, et_pct_increase, et_type, "
        "et_connect_key, et_script_key, et_source_schema, et_source_table, et_source_columns, et_from_table, "
        "et_view_table, et_view_columns, et_where_clause, et_view_name, et_view_where, et_export_statement, "
        "et_author, et_pre_action, et_pre_sql, et_dbcreated_dt, et_dbmodified_dt, et_post_fix, et_file_name, "
        "et_file_path, et_compress_ind, et_compress_name, et_compress_path, et_compress_param, et_trig_name, "
        "et_trig_path, et_trig_delimiter, et_trig_param_1, et_trig_param_2, et_trig_param_3, et_procedure_key, "
        "et_transform_ind, et_non_mandatory_ind, et_missing_col_act, et_attributes, et_pct_free, "
        "et_buffer_pool_ind, et_export_options, et_from_clause, et_export_format, et_export_routine";
    for (int doc = 1; doc <= 16; ++doc)
        columns += ", et_doc_" + std::to_string(doc);
    return columns + ", et_file_delimiter, et_comments, et_header_row_ind, et_enclosed_by, et_indexspace";
}

const std::vector<StatementCase>& Cases()
{
    // Built on the first call and kept, so the returned reference stays valid. Blanks in the
    // expected texts matter: some statements have one before the terminator, and it remains at the
    // end when the terminator is empty.
    static const std::vector<StatementCase> cases = {
        {"export by name", "qx_export_tab",
         [](CQxlMetaCom& meta) {
             structQxlExport e;
             // The name must come out in upper case with its quote doubled, so o'x becomes 'O''X',
             // to match UPPER(et_table_name).
             e.tableName = "o'x";
             meta.GetQxlExportInfo(e);
         },
         [](const std::string& p, const std::string& t) {
             return "SELECT " + ExportColumns() + " FROM " + p + "qx_export_tab WHERE UPPER(et_table_name) = 'O''X'" +
                 t;
         }},
        {"export source tables", "qx_export_col WHERE",
         [](CQxlMetaCom& meta) {
             std::set<std::string> tables;
             meta.GetExportSourceTables(12, tables, true);
         },
         [](const std::string& p, const std::string& t) {
             return "SELECT ec_src_table FROM " + p + "qx_export_col WHERE ec_obj_key = 12 ORDER BY ec_order" + t;
         }},
        {"export work directory", "dc_work_dir",
         [](CQxlMetaCom& meta) {
             std::string directory;
             meta.GetExportWorkDirectory(12, directory);
         },
         [](const std::string& p, const std::string& t) {
             return "SELECT dc_work_dir FROM " + p + "qx_dbc_connect JOIN " + p +
                 "qx_export_tab ON et_connect_key = dc_obj_key AND et_obj_key = 12" + t;
         }},
        {"export source type", "UPPER(oo_name) IN", [](CQxlMetaCom& meta) { meta.GetExportSourceDbType(12); },
         [](const std::string& p, const std::string& t) {
             // Both sides of the name comparison go through UPPER, so the case in which a source
             // table was entered does not matter. The double blank before the first ON is part of
             // the text.
             return "SELECT dc_db_type_ind FROM " + p + "qx_obj_object LEFT OUTER JOIN " + p +
                 "qx_dbc_target  ON oo_target_key = dt_target_key LEFT OUTER JOIN " + p +
                 "qx_dbc_connect ON dc_obj_key = dt_connect_key WHERE UPPER(oo_name) IN (SELECT DISTINCT "
                 "UPPER(ec_src_table) FROM " +
                 p + "qx_export_col WHERE ec_obj_key = 12) " + t;
         }},
        {"load table", "qx_load_tab",
         [](CQxlMetaCom& meta) {
             structQxlLoadTable load;
             load.loadTableKey = 21;
             meta.GetLoadTableInfo(load);
         },
         [](const std::string& p, const std::string& t) {
             // The connection, script, procedure and language are joined with outer joins, so a
             // load table that lacks any of them still gives its row, with nulls in those columns.
             return "SELECT lt_type, lt_source_schema, lt_source_table, lt_source_columns, lt_where_clause, "
                    "lt_view_name, lt_view_where, lt_load_statement, srcCon.dc_name, srcCon.dc_dblink_id, sh_name, "
                    "lt_pre_action, lt_pre_sql, srcCon.dc_extract_userid, srcCon.dc_extract_pwd, lt_from_table, "
                    "lt_view_table, lt_view_columns, lt_connect_key, lt_script_key, sh_type, dc_type, "
                    "lt_procedure_key, lt_transform_ind, lt_non_mandatory_ind, lt_missing_col_act, "
                    "srcCon.dc_database_id, srcCon.dc_host_id, lt_load_options, srcCon.dc_attributes, lt_file_wait, "
                    "lt_wait_action, lt_file_name, lt_file_path, lt_file_name_rename, lt_file_path_rename, "
                    "lt_trig_name, lt_trig_path,lt_trig_name_rename, lt_trig_path_rename, lt_trig_delimiter, "
                    "lt_trig_prefix, lt_file_delimiter, lt_file_header_line, lt_file_parsed, ph_name, "
                    "lt_script_connect_key, sh_script_language_key, sl_name FROM " +
                 p + "qx_load_tab LEFT OUTER JOIN " + p +
                 "qx_dbc_connect srcCon ON lt_connect_key = srcCon.dc_obj_key LEFT OUTER JOIN " + p +
                 "qx_scr_header ON lt_script_key = sh_obj_key LEFT OUTER JOIN " + p +
                 "qx_pro_header ON lt_procedure_key = ph_obj_key LEFT OUTER JOIN " + p +
                 "qx_script_language ON sh_script_language_key = sl_key WHERE lt_obj_key = 21 " + t;
         }},
        {"ui configuration names", "uc_type FROM",
         [](CQxlMetaCom& meta) {
             std::string a, b;
             meta.GetLoadTableUiConfigNames(21, a, b);
         },
         [](const std::string& p, const std::string& t) {
             // One attribute row of type N holds both configuration keys, in ta_val_1 and
             // ta_val_2, so the same FROM text serves both subselects.
             const std::string from = "FROM " + p + "qx_table_attributes WHERE ta_type = 'N' AND ta_obj_key = 21";
             return "SELECT uc_name, uc_type FROM " + p + "qx_ui_config WHERE uc_key = (SELECT ta_val_1 " + from +
                 ") OR uc_key = (SELECT ta_val_2 " + from + ")" + t;
         }},
        {"ui configuration", "uc_config_json",
         [](CQxlMetaCom& meta) {
             structQxlUiConfig config;
             config.name = "it's";
             meta.GetConfigInfo(config);
         },
         [](const std::string& p, const std::string& t) {
             return "SELECT uc_config_json FROM " + p + "qx_ui_config WHERE uc_name = 'it''s' " + t;
         }},
        {"script by name", "qx_scr_header JOIN",
         [](CQxlMetaCom& meta) {
             structQxlScript script;
             script.name = "s'1";
             meta.GetScriptInfo(script);
         },
         [](const std::string& p, const std::string& t) {
             // Unlike the export lookup, this one compares the name as given, without UPPER; just
             // the quote is doubled. The database type column is selected twice, as in the
             // procedure statement.
             return "SELECT sh_obj_key, sh_name, sh_lock_ind, sh_type, sh_template_key, sh_connect_key, "
                    "dc_db_type_ind, dc_db_type_ind, dt_target_key, dt_database, dt_schema, dt_tgt_attributes, "
                    "sh_purpose, sh_author, sh_status,sh_created, sh_updated, sh_compiled, CASE WHEN sh_user_key = 0 "
                    "THEN NULL          WHEN ua_name IS NULL THEN 'Unknown User'         ELSE ua_name END,CASE WHEN "
                    "sh_updated is NULL THEN 'Generated' WHEN sh_created<=sh_updated THEN 'Modified' ELSE "
                    "'Generated' END, sh_doc_3, sh_script_language_key, sl_name FROM " +
                 p + "qx_scr_header JOIN " + p + "qx_obj_object ON sh_obj_key = oo_obj_key LEFT JOIN " + p +
                 "qx_dbc_target ON dt_target_key = oo_target_key LEFT JOIN " + p +
                 "qx_dbc_connect ON dc_obj_key = dt_connect_key LEFT OUTER JOIN " + p +
                 "qx_user_adm  ON sh_user_key = ua_user_key LEFT OUTER JOIN " + p +
                 "qx_script_language  ON sh_script_language_key = sl_key WHERE sh_name = 's''1' " + t;
         }},
        {"script code", "sl_line FROM", [](CQxlMetaCom& meta) { meta.GetScriptCode(33); },
         [](const std::string& p, const std::string& t) {
             // Without the ORDER BY the database may return the lines in any order, which would
             // scramble the script.
             return "SELECT sl_line FROM " + p + "qx_scr_line WHERE sl_obj_key = 33 ORDER BY sl_line_no" + t;
         }},
        {"script type", "sh_obj_key = 33",
         [](CQxlMetaCom& meta) {
             std::string extension;
             meta.GetScriptFileExtension(33, extension);
         },
         [](const std::string& p, const std::string& t) {
             // Differs from the next case by the blank after the equals sign. Each fragment
             // repeats its own spacing, so changing the blank in either statement breaks its case.
             return "select * from " + p + "qx_scr_header where sh_obj_key = 33" + t;
         }},
        {"script language key", "sh_obj_key =33",
         [](CQxlMetaCom& meta) {
             int32_t key = 0;
             meta.GetScriptLanguageKey(33, key);
         },
         [](const std::string& p, const std::string& t) {
             return "select * from " + p + "qx_scr_header where sh_obj_key =33" + t;
         }},
        {"script language extension", "sl_key = 4",
         [](CQxlMetaCom& meta) {
             std::string extension;
             meta.GetScriptLanguageExtension(4, extension);
         },
         [](const std::string& p, const std::string& t) {
             return "select * from " + p + "qx_script_language where sl_key = 4" + t;
         }},
        {"view", "qx_view_tab",
         [](CQxlMetaCom& meta) {
             structQxlObject view;
             // Type 18 leads to qx_view_tab, while type 12 in the next case leads to qx_dim_tab.
             view.objectType = 18;
             view.objectKey = 44;
             structQxlView info;
             meta.GetViewInfo(view, info);
         },
         [](const std::string& p, const std::string& t) {
             return "SELECT vt_view_where,  vt_type_ind, vt_where, vt_attributes, vt_gen_spec, vt_post_fix, "
                    "vt_lock_mode FROM " +
                 p + "qx_view_tab WHERE vt_obj_key = 44 " + t;
         }},
        {"dimension view", "qx_dim_tab",
         [](CQxlMetaCom& meta) {
             structQxlObject view;
             view.objectType = 12;
             view.objectKey = 44;
             structQxlView info;
             meta.GetViewInfo(view, info);
         },
         [](const std::string& p, const std::string& t) {
             // This table supplies no lock mode here, so a null takes the seventh place and both
             // view statements return seven columns in the same order.
             return "SELECT dt_view_where,  dt_type_ind, dt_where, dt_attributes, dt_gen_spec, dt_post_fix,CAST(NULL "
                    "AS CHAR) FROM " +
                 p + "qx_dim_tab WHERE dt_obj_key = 44 " + t;
         }},
    };
    return cases;
}
}  // namespace

TEST_F(ReaderStatements, ExactTextOfEveryDialect)
{
    for (const int32_t type : {2, 3, 4, 5}) {
        // Type 5 is the one that expects neither the "dbo." prefix nor a closing semicolon. For
        // example, the script code statement then ends in "ORDER BY sl_line_no".
        const std::string prefix = type == 5 ? "" : "dbo.";
        const std::string terminator = type == 5 ? "" : ";";
        for (const auto& c : Cases()) {
            // Clears the previous run first; otherwise front() below could return a statement sent
            // for another repository type.
            odbc->Reset();
            UseRepository(type);
            c.run(*meta);
            const std::string expected = c.expected(prefix, terminator);
            const auto statements = StatementsWith(c.fragment);
            // Has to be an ASSERT, because front() on an empty list is undefined.
            ASSERT_FALSE(statements.empty()) << c.name;
            EXPECT_EQ(statements.front(), expected) << c.name << " on " << DialectName(type);
        }
    }
}

TEST_F(ReaderStatements, ExportRowCleanedAndCountedOnce)
{
    // The names are mere labels, but their number must match the 77 columns of ExportColumns().
    std::vector<std::string> names(77, "c");
    // Starts with every value null, so fields that are not set below show what the reader makes of
    // a null.
    qxtest::Row row(77, qxtest::Null);
    row[0] = int64_t {12};
    // Position 23 is et_where_clause. The outer blanks and both semicolons go, and the line break
    // with its tab ends up as two blanks between "1" and "AND".
    row[23] = std::string(" a = 1;\r\n\tAND b = 2; ");
    // Position 33 is et_file_name; the blank before it and the tab after it are cut.
    row[33] = std::string(" out.csv\t");
    // Position 49 is et_attributes.
    row[49] = std::string("UseTempTable=true");
    odbc->On("qx_export_tab").Columns(names).Rows({row});
    structQxlExport e;
    e.objectKey = 12;
    ASSERT_TRUE(meta->GetQxlExportInfo(e));
    EXPECT_EQ(e.whereClause, "a = 1  AND b = 2");
    EXPECT_EQ(e.fileName, "out.csv");
    EXPECT_EQ(e.useTempTable, 0);  // no ";" after the flag
    // The two keys treat null differently: connectKey becomes -1, procedureKey 0.
    EXPECT_EQ(e.connectKey, -1);
    EXPECT_EQ(e.procedureKey, 0);

    odbc->Reset();
    // Two rows for one key are refused, although each row alone would be accepted.
    odbc->On("qx_export_tab").Columns(names).Rows({row, row});
    EXPECT_FALSE(meta->GetQxlExportInfo(e));

    // With neither key nor name the call fails with its own message.
    structQxlExport none;
    EXPECT_FALSE(meta->GetQxlExportInfo(none));
    EXPECT_EQ(meta->LastErrorText(), "No object key or name provided for GetQxlExportInfo");
}

TEST_F(ReaderStatements, UserDefinedViewDefinitions)
{
    // The last two members are the expected completeStatement and replaceAllowed flags.
    struct Case {
        std::string genSpec;
        int32_t dbType;
        int32_t complete, replace;
    };
    // A text that begins with create, replace or alter counts as a complete statement, whatever
    // its case and leading blanks. Of these, the create case does not allow replacing and the
    // other two do. "SELECT 1" is not complete, and there the database type decides: type 5 allows
    // replacing, type 3 does not.
    const Case cases[] = {
        {"  CREATE VIEW v", 5, 1, 0}, {"Replace view v", 3, 1, 1}, {"SELECT 1", 5, 0, 1},
        {"SELECT 1", 3, 0, 0},        {"alter view v", 2, 1, 1},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        // Apart from the fixed "U" in the type column, the definition text is the one value filled
        // in, so the flags depend on it and on the connection's database type.
        odbc->On("qx_view_tab")
            .Columns({"vw", "t", "w", "a", "g", "p", "l"})
            .Rows({{"", "U", "", "", c.genSpec, "", qxtest::Null}});
        structQxlObject view;
        view.objectType = 18;
        view.connectionDbType = c.dbType;
        structQxlView info;
        ASSERT_TRUE(meta->GetViewInfo(view, info));
        EXPECT_EQ(info.completeStatement, c.complete) << c.genSpec << "/" << c.dbType;
        EXPECT_EQ(info.replaceAllowed, c.replace) << c.genSpec << "/" << c.dbType;
    }
    // The kept definition is what follows the marker "~ENDGEN~;", so the "x" before it is dropped
    // and "ab" remains. A rest of a single character, "a", gives an empty definition.
    const std::pair<std::string, std::string> markers[] = {{"x~ENDGEN~;ab", "ab"}, {"x~ENDGEN~;a", ""}};
    for (const auto& [genSpec, kept] : markers) {
        // Both marker texts answer the same fragment, so the first row must be gone before the
        // second is scripted.
        odbc->Reset();
        odbc->On("qx_view_tab")
            .Columns({"vw", "t", "w", "a", "g", "p", "l"})
            .Rows({{"", "U", "", "", genSpec, "", qxtest::Null}});
        structQxlObject view;
        view.objectType = 18;
        structQxlView info;
        ASSERT_TRUE(meta->GetViewInfo(view, info));
        EXPECT_EQ(info.definition, kept);
    }
}
