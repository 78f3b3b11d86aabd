// Template links and generation specifications: their MERGE texts, the
// transactions that bind their statements, their reads over several
// statements, and how a specification of any length is cut into the pieces
// that are stored. Also the class the factory builds for each object kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DaoLib/Objects/GenerationSpecPieces.h"
#include "DaoLib/Objects/ObjCheckoutTable.h"
#include "DaoLib/Objects/ObjColumnsTable.h"
#include "DaoLib/Objects/ObjGenSpecTable.h"
#include "DaoLib/Objects/ObjGroupTable.h"
#include "DaoLib/Objects/ObjIndexColTable.h"
#include "DaoLib/Objects/ObjObjectTable.h"
#include "DaoLib/Objects/ObjProMapTable.h"
#include "DaoLib/Objects/ObjProjectTable.h"
#include "DaoLib/Objects/ObjSourceMappingTemLinkTable.h"
#include "DaoLib/Objects/ObjTableTable.h"
#include "DaoLib/Objects/ObjTableTemLinkTable.h"
#include "DaoLib/Objects/ObjTypeTable.h"
#include "DaoLib/Objects/ObjVersionsTable.h"
#include "DaoLib/Objects/ProGroMapTable.h"
#include "TableGolden.h"
#include "tests/DaoLib/ClassesBuilt.h"

namespace Quorix::Dao::Testing {
namespace {

// The texts of the custom link (kind '2') of object 7 to template 9.
const std::wstring kRemoveCustomLinks =
    L"MERGE INTO meta.qx_table_attributes USING (SELECT CASE WHEN ta_ind_1 = '2' THEN NULL ELSE ta_text_1 "
    L"END text_1, CASE WHEN ta_ind_2 = '2' THEN NULL ELSE ta_text_2 END text_2, CASE WHEN ta_ind_3 = '2' "
    L"THEN NULL ELSE ta_text_3 END text_3, CASE WHEN ta_ind_4 = '2' THEN NULL ELSE ta_text_4 END text_4, "
    L"CASE WHEN ta_ind_5 = '2' THEN NULL ELSE ta_text_5 END text_5, CASE WHEN ta_ind_6 = '2' THEN NULL "
    L"ELSE ta_text_6 END text_6, CASE WHEN ta_ind_7 = '2' THEN NULL ELSE ta_text_7 END text_7, CASE WHEN "
    L"ta_ind_8 = '2' THEN NULL ELSE ta_text_8 END text_8, CASE WHEN ta_ind_9 = '2' THEN NULL ELSE "
    L"ta_text_9 END text_9, CASE WHEN ta_ind_10 = '2' THEN NULL ELSE ta_text_10 END text_10, CASE WHEN "
    L"ta_ind_11 = '2' THEN NULL ELSE ta_text_11 END text_11, CASE WHEN ta_ind_12 = '2' THEN NULL ELSE "
    L"ta_text_12 END text_12, CASE WHEN ta_ind_1 = '2' THEN NULL ELSE ta_ind_1 END ind_1, CASE WHEN "
    L"ta_ind_2 = '2' THEN NULL ELSE ta_ind_2 END ind_2, CASE WHEN ta_ind_3 = '2' THEN NULL ELSE ta_ind_3 "
    L"END ind_3, CASE WHEN ta_ind_4 = '2' THEN NULL ELSE ta_ind_4 END ind_4, CASE WHEN ta_ind_5 = '2' "
    L"THEN NULL ELSE ta_ind_5 END ind_5, CASE WHEN ta_ind_6 = '2' THEN NULL ELSE ta_ind_6 END ind_6, CASE "
    L"WHEN ta_ind_7 = '2' THEN NULL ELSE ta_ind_7 END ind_7, CASE WHEN ta_ind_8 = '2' THEN NULL ELSE "
    L"ta_ind_8 END ind_8, CASE WHEN ta_ind_9 = '2' THEN NULL ELSE ta_ind_9 END ind_9, CASE WHEN ta_ind_10 "
    L"= '2' THEN NULL ELSE ta_ind_10 END ind_10, CASE WHEN ta_ind_11 = '2' THEN NULL ELSE ta_ind_11 END "
    L"ind_11, CASE WHEN ta_ind_12 = '2' THEN NULL ELSE ta_ind_12 END ind_12, CASE WHEN ta_ind_1 = '2' "
    L"THEN NULL ELSE ta_val_1 END val_1, CASE WHEN ta_ind_2 = '2' THEN NULL ELSE ta_val_2 END val_2, CASE "
    L"WHEN ta_ind_3 = '2' THEN NULL ELSE ta_val_3 END val_3, CASE WHEN ta_ind_4 = '2' THEN NULL ELSE "
    L"ta_val_4 END val_4, CASE WHEN ta_ind_5 = '2' THEN NULL ELSE ta_val_5 END val_5, CASE WHEN ta_ind_6 "
    L"= '2' THEN NULL ELSE ta_val_6 END val_6, CASE WHEN ta_ind_7 = '2' THEN NULL ELSE ta_val_7 END "
    L"val_7, CASE WHEN ta_ind_8 = '2' THEN NULL ELSE ta_val_8 END val_8, CASE WHEN ta_ind_9 = '2' THEN "
    L"NULL ELSE ta_val_9 END val_9, CASE WHEN ta_ind_10 = '2' THEN NULL ELSE ta_val_10 END val_10, CASE "
    L"WHEN ta_ind_11 = '2' THEN NULL ELSE ta_val_11 END val_11, CASE WHEN ta_ind_12 = '2' THEN NULL ELSE "
    L"ta_val_12 END val_12 FROM meta.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'L') src ON "
    L"(ta_obj_key = 7 AND ta_type = 'L') WHEN MATCHED THEN UPDATE SET ta_text_1 = text_1, ta_text_2 = "
    L"text_2, ta_text_3 = text_3, ta_text_4 = text_4, ta_text_5 = text_5, ta_text_6 = text_6, ta_text_7 = "
    L"text_7, ta_text_8 = text_8, ta_text_9 = text_9, ta_text_10 = text_10, ta_text_11 = text_11, "
    L"ta_text_12 = text_12, ta_ind_1 = ind_1, ta_ind_2 = ind_2, ta_ind_3 = ind_3, ta_ind_4 = ind_4, "
    L"ta_ind_5 = ind_5, ta_ind_6 = ind_6, ta_ind_7 = ind_7, ta_ind_8 = ind_8, ta_ind_9 = ind_9, ta_ind_10 "
    L"= ind_10, ta_ind_11 = ind_11, ta_ind_12 = ind_12, ta_val_1 = val_1, ta_val_2 = val_2, ta_val_3 = "
    L"val_3, ta_val_4 = val_4, ta_val_5 = val_5, ta_val_6 = val_6, ta_val_7 = val_7, ta_val_8 = val_8, "
    L"ta_val_9 = val_9, ta_val_10 = val_10, ta_val_11 = val_11, ta_val_12 = val_12";
// Puts link 9 into the first free slot. The inner query computes ta_slot, the lowest slot whose
// kind is NULL or empty, and the outer one replaces the kind, value and text of that slot alone.
// With all slots taken ta_slot is NULL, every CASE keeps its old value and the link would be lost
// silently, so the count of full rows has to run first. Without an attributes row slot 1 of a new
// row is used, and without an object the source is empty and nothing is inserted.
const std::wstring kAddCustomLink =
    L"MERGE INTO meta.qx_table_attributes tgt USING (SELECT src.*, CASE WHEN ta_slot = 1 THEN NULL ELSE "
    L"ta_text_1 END text_1, CASE WHEN ta_slot = 2 THEN NULL ELSE ta_text_2 END text_2, CASE WHEN ta_slot "
    L"= 3 THEN NULL ELSE ta_text_3 END text_3, CASE WHEN ta_slot = 4 THEN NULL ELSE ta_text_4 END text_4, "
    L"CASE WHEN ta_slot = 5 THEN NULL ELSE ta_text_5 END text_5, CASE WHEN ta_slot = 6 THEN NULL ELSE "
    L"ta_text_6 END text_6, CASE WHEN ta_slot = 7 THEN NULL ELSE ta_text_7 END text_7, CASE WHEN ta_slot "
    L"= 8 THEN NULL ELSE ta_text_8 END text_8, CASE WHEN ta_slot = 9 THEN NULL ELSE ta_text_9 END text_9, "
    L"CASE WHEN ta_slot = 10 THEN NULL ELSE ta_text_10 END text_10, CASE WHEN ta_slot = 11 THEN NULL ELSE "
    L"ta_text_11 END text_11, CASE WHEN ta_slot = 12 THEN NULL ELSE ta_text_12 END text_12, CASE WHEN "
    L"ta_slot = 1 THEN '2' ELSE ta_ind_1 END ind_1, CASE WHEN ta_slot = 2 THEN '2' ELSE ta_ind_2 END "
    L"ind_2, CASE WHEN ta_slot = 3 THEN '2' ELSE ta_ind_3 END ind_3, CASE WHEN ta_slot = 4 THEN '2' ELSE "
    L"ta_ind_4 END ind_4, CASE WHEN ta_slot = 5 THEN '2' ELSE ta_ind_5 END ind_5, CASE WHEN ta_slot = 6 "
    L"THEN '2' ELSE ta_ind_6 END ind_6, CASE WHEN ta_slot = 7 THEN '2' ELSE ta_ind_7 END ind_7, CASE WHEN "
    L"ta_slot = 8 THEN '2' ELSE ta_ind_8 END ind_8, CASE WHEN ta_slot = 9 THEN '2' ELSE ta_ind_9 END "
    L"ind_9, CASE WHEN ta_slot = 10 THEN '2' ELSE ta_ind_10 END ind_10, CASE WHEN ta_slot = 11 THEN '2' "
    L"ELSE ta_ind_11 END ind_11, CASE WHEN ta_slot = 12 THEN '2' ELSE ta_ind_12 END ind_12, CASE WHEN "
    L"ta_slot = 1 THEN 9 ELSE ta_val_1 END val_1, CASE WHEN ta_slot = 2 THEN 9 ELSE ta_val_2 END val_2, "
    L"CASE WHEN ta_slot = 3 THEN 9 ELSE ta_val_3 END val_3, CASE WHEN ta_slot = 4 THEN 9 ELSE ta_val_4 "
    L"END val_4, CASE WHEN ta_slot = 5 THEN 9 ELSE ta_val_5 END val_5, CASE WHEN ta_slot = 6 THEN 9 ELSE "
    L"ta_val_6 END val_6, CASE WHEN ta_slot = 7 THEN 9 ELSE ta_val_7 END val_7, CASE WHEN ta_slot = 8 "
    L"THEN 9 ELSE ta_val_8 END val_8, CASE WHEN ta_slot = 9 THEN 9 ELSE ta_val_9 END val_9, CASE WHEN "
    L"ta_slot = 10 THEN 9 ELSE ta_val_10 END val_10, CASE WHEN ta_slot = 11 THEN 9 ELSE ta_val_11 END "
    L"val_11, CASE WHEN ta_slot = 12 THEN 9 ELSE ta_val_12 END val_12 FROM (SELECT oo.*, ta.*, CASE WHEN "
    L"ta_ind_1 IS NULL OR ta_ind_1 = '' THEN 1 WHEN ta_ind_2 IS NULL OR ta_ind_2 = '' THEN 2 WHEN "
    L"ta_ind_3 IS NULL OR ta_ind_3 = '' THEN 3 WHEN ta_ind_4 IS NULL OR ta_ind_4 = '' THEN 4 WHEN "
    L"ta_ind_5 IS NULL OR ta_ind_5 = '' THEN 5 WHEN ta_ind_6 IS NULL OR ta_ind_6 = '' THEN 6 WHEN "
    L"ta_ind_7 IS NULL OR ta_ind_7 = '' THEN 7 WHEN ta_ind_8 IS NULL OR ta_ind_8 = '' THEN 8 WHEN "
    L"ta_ind_9 IS NULL OR ta_ind_9 = '' THEN 9 WHEN ta_ind_10 IS NULL OR ta_ind_10 = '' THEN 10 WHEN "
    L"ta_ind_11 IS NULL OR ta_ind_11 = '' THEN 11 WHEN ta_ind_12 IS NULL OR ta_ind_12 = '' THEN 12 END "
    L"ta_slot FROM meta.qx_obj_object oo LEFT JOIN meta.qx_table_attributes ta ON oo_obj_key = ta_obj_key "
    L"AND ta_type = 'L' WHERE oo_obj_key = 7 ) src ) src ON (tgt.ta_obj_key = oo_obj_key AND tgt.ta_type "
    L"= 'L' AND src.ta_obj_key IS NOT NULL) WHEN MATCHED THEN UPDATE SET ta_text_1 = text_1, ta_text_2 = "
    L"text_2, ta_text_3 = text_3, ta_text_4 = text_4, ta_text_5 = text_5, ta_text_6 = text_6, ta_text_7 = "
    L"text_7, ta_text_8 = text_8, ta_text_9 = text_9, ta_text_10 = text_10, ta_text_11 = text_11, "
    L"ta_text_12 = text_12, ta_ind_1 = ind_1, ta_ind_2 = ind_2, ta_ind_3 = ind_3, ta_ind_4 = ind_4, "
    L"ta_ind_5 = ind_5, ta_ind_6 = ind_6, ta_ind_7 = ind_7, ta_ind_8 = ind_8, ta_ind_9 = ind_9, ta_ind_10 "
    L"= ind_10, ta_ind_11 = ind_11, ta_ind_12 = ind_12, ta_val_1 = val_1, ta_val_2 = val_2, ta_val_3 = "
    L"val_3, ta_val_4 = val_4, ta_val_5 = val_5, ta_val_6 = val_6, ta_val_7 = val_7, ta_val_8 = val_8, "
    L"ta_val_9 = val_9, ta_val_10 = val_10, ta_val_11 = val_11, ta_val_12 = val_12 WHEN NOT MATCHED THEN "
    L"INSERT (ta_obj_key, ta_type, ta_ind_1, ta_val_1) VALUES (oo_obj_key, 'L', '2', 9)";
// The slots are tested in rising order, so of several links of one kind the lowest slot wins. A
// row without such a link still yields one row, holding NULL.
const std::wstring kGetCustomLink =
    L"SELECT CASE WHEN ta_ind_1 = '2' THEN ta_val_1 WHEN ta_ind_2 = '2' THEN ta_val_2 WHEN ta_ind_3 = '2' "
    L"THEN ta_val_3 WHEN ta_ind_4 = '2' THEN ta_val_4 WHEN ta_ind_5 = '2' THEN ta_val_5 WHEN ta_ind_6 = "
    L"'2' THEN ta_val_6 WHEN ta_ind_7 = '2' THEN ta_val_7 WHEN ta_ind_8 = '2' THEN ta_val_8 WHEN ta_ind_9 "
    L"= '2' THEN ta_val_9 WHEN ta_ind_10 = '2' THEN ta_val_10 WHEN ta_ind_11 = '2' THEN ta_val_11 WHEN "
    L"ta_ind_12 = '2' THEN ta_val_12 ELSE NULL END template_key FROM meta.qx_table_attributes WHERE "
    L"ta_obj_key = 7 AND ta_type = 'L'";
// The CASE has no ELSE and so gives NULL when no slot is free. The count is 1 for a full row, and
// 0 both when a slot is free and when the object has no attributes row yet; in both of these cases
// the link can be added.
const std::wstring kCustomSlotsFull =
    L"SELECT COUNT(*) FROM meta.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'L' AND CASE WHEN ta_ind_1 "
    L"IS NULL OR ta_ind_1 = '' THEN 1 WHEN ta_ind_2 IS NULL OR ta_ind_2 = '' THEN 2 WHEN ta_ind_3 IS NULL OR "
    L"ta_ind_3 = '' THEN 3 WHEN ta_ind_4 IS NULL OR ta_ind_4 = '' THEN 4 WHEN ta_ind_5 IS NULL OR ta_ind_5 = '' "
    L"THEN 5 WHEN ta_ind_6 IS NULL OR ta_ind_6 = '' THEN 6 WHEN ta_ind_7 IS NULL OR ta_ind_7 = '' THEN 7 WHEN "
    L"ta_ind_8 IS NULL OR ta_ind_8 = '' THEN 8 WHEN ta_ind_9 IS NULL OR ta_ind_9 = '' THEN 9 WHEN ta_ind_10 IS "
    L"NULL OR ta_ind_10 = '' THEN 10 WHEN ta_ind_11 IS NULL OR ta_ind_11 = '' THEN 11 WHEN ta_ind_12 IS NULL OR "
    L"ta_ind_12 = '' THEN 12 END IS NULL";

// A table object of the factory for the repository type on a recording
// statement that holds the given rows, and what it was given.
template <class Interface> struct Recorded {
    // The factory's repository type decides which variant the table object is, and its connection
    // collects the transaction calls.
    RecordingFactory factory;
    std::shared_ptr<RecordingStatement> statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<Interface> table;

    // The rows are answers prepared in advance: successive reads take them in order, whatever
    // their text, so a test has to list them in the order in which its statements will run.
    template <class Create> Recorded(int32_t type, Create create, std::deque<FakeRow> rows = {}) : factory(type)
    {
        // The statement gets the factory's own connection, so that the Begin, Commit and Rollback
        // of the table object end up in the list that Transactions returns. Statement and rows are
        // set up before the table object is created on them.
        statement->connection = factory.connection;
        statement->rows = std::move(rows);
        table = create(factory, statement);
    }
    std::vector<std::wstring> Executed() const
    {
        std::vector<std::wstring> texts;
        // Cuts the last character of every text without looking at it. That suits SQL Server and
        // Db2, whose texts end with ";". The Oracle texts have none, so those tests compare
        // statement->executed directly; through this method they would lose a real character.
        for (const std::wstring& text : statement->executed)
            texts.push_back(text.substr(0, text.size() - 1));  // without ";"
        return texts;
    }
    // Kept apart from the statements: it shows the order of the transaction calls among
    // themselves, but not where they fell between the texts.
    const std::vector<std::wstring>& Transactions() const { return factory.connection->transactions; }
};

// These creators are passed to Recorded as its Create argument and leave the repository type to
// the factory, so one creator serves all databases.
auto CreateObjectLinks = [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) {
    return f.CreateObjTableTemLinkTable(s);
};
auto CreateSourceMappingLinks = [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) {
    return f.CreateObjSourceMappingTemLinkTable(s);
};
auto CreateGenSpecs = [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) {
    return f.CreateObjGenSpecTable(s);
};

// Replacing a link takes three statements after the first read: remove the old links, check for a
// free slot, add the new link. The removal has to come before the check, since it may free the
// very slot that the new link needs.
TEST(TemplateLinks, ObjectLinkIsReplacedInOneTransaction)
{
    // The 9 answers the read of the link, and the 0 answers the count of full rows, which lets the
    // new link be added.
    Recorded<IObjTemLinkTable> links(DatabaseType::Db2, CreateObjectLinks, {{9}, {0}});
    EXPECT_EQ(links.table->GetCustomTemplateKey(7), 9);
    links.table->SetCustomTemplateKey(7, 9);
    EXPECT_EQ(links.Executed(),
              (std::vector<std::wstring> {kGetCustomLink, kRemoveCustomLinks, kCustomSlotsFull, kAddCustomLink}));
    // There is one Begin and one Commit for all four statements, so the plain read opens no
    // transaction of its own.
    EXPECT_EQ(links.Transactions(), (std::vector<std::wstring> {L"Begin", L"Commit"}));
}

TEST(TemplateLinks, ObjectLinkRemovedAloneOrRefusedWhenNoSlotIsFree)
{
    // The one row is kept for the second call, where its 1 says that the slots are full. The
    // removal reads nothing and leaves it in place.
    Recorded<IObjTemLinkTable> links(DatabaseType::SqlServer, CreateObjectLinks, {{1}});
    links.table->SetCustomTemplateKey(7, std::nullopt);
    // Removing a link is a single statement, which takes effect whole or not at all, so no
    // transaction is opened for it.
    EXPECT_EQ(links.Executed(), std::vector<std::wstring> {kRemoveCustomLinks});
    EXPECT_TRUE(links.Transactions().empty());

    // The error is caught by hand because its text is checked too: it must name the object and the
    // template that could not be stored. ADD_FAILURE reports the case in which nothing was thrown.
    try {
        links.table->SetCustomTemplateKey(7, 9);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "All 12 template-link slots of object 7 are taken: the link to template 9 cannot be stored");
    }
    // The last statement sent is the check itself, so the adding MERGE was not tried. The removal
    // had already run, and without the rollback the object would have lost its old link in
    // exchange for nothing.
    EXPECT_EQ(links.Executed().back(), kCustomSlotsFull) << "nothing added";
    EXPECT_EQ(links.Transactions(), (std::vector<std::wstring> {L"Begin", L"Rollback"})) << "the removal undone";
}

// A source mapping keeps each link in a column of its own, so there are no slots to search, and
// setting a link is a single MERGE without a separate removal. There is no column for a load
// script, and both operations on it throw.
TEST(TemplateLinks, SourceMappingLinksAreTwoColumnsAndNoLoadScript)
{
    Recorded<IObjTemLinkTable> links(DatabaseType::Oracle, CreateSourceMappingLinks, {{0}});
    EXPECT_EQ(links.table->GetUpdateTemplateKey(-3), 0) << "a stored 0 is a key";
    // An empty link is written as NULL by the same MERGE that would store a key. It starts from
    // the mapping table, so a mapping without an attributes row gets one, and a mapping that does
    // not exist yields no source row and gets nothing.
    links.table->SetCustomTemplateKey(-3, std::nullopt);
    EXPECT_THROW(links.table->GetLoadScriptTemplateKey(1), std::runtime_error);
    EXPECT_THROW(links.table->SetLoadScriptTemplateKey(1, 2), std::runtime_error);
    EXPECT_EQ(links.statement->executed,
              (std::vector<std::wstring> {
                  L"SELECT sma_update_template_key FROM meta.qx_source_mapping_att WHERE sma_source_mapping_key = -3",
                  L"MERGE INTO meta.qx_source_mapping_att tgt USING (SELECT * FROM meta.qx_source_mapping_tab LEFT "
                  L"JOIN meta.qx_source_mapping_att ON smt_source_mapping_key = sma_source_mapping_key WHERE "
                  L"smt_source_mapping_key = -3) src ON (tgt.sma_source_mapping_key = smt_source_mapping_key AND "
                  L"src.sma_source_mapping_key IS NOT NULL) WHEN MATCHED THEN UPDATE SET sma_custom_template_key = "
                  L"NULL WHEN NOT MATCHED THEN INSERT (sma_source_mapping_key, sma_custom_template_key) VALUES "
                  L"(smt_source_mapping_key, NULL)"}))
        << "the load-script operations send nothing";
    // The one prepared row was used by the first read, so this one finds no row and answers with
    // no value, the same as for a stored NULL.
    EXPECT_FALSE(links.table->GetCustomTemplateKey(-3).has_value()) << "no row";
}

// Code 1 goes into the owner's own table with its extensions elsewhere, and code 2 keeps all of
// its pieces in one row. The tests below depend on that difference, as it decides whether a
// transaction is needed.
const OperationType kGenerationSpec {u'1', 1};
const OperationType kCustomGenerationSpec {u'2', 1};

// A text of up to 4000 characters is stored as it is. A longer one gets the prefix "EXTENDED~",
// which takes 9 characters of the main piece and leaves 3991 there. The rest fills the first
// extension up to 4000 characters and then the second.
TEST(GenerationSpecs, PiecesOfEveryLength)
{
    const std::wstring a4000(4000, L'a');
    EXPECT_EQ(SplitGenerationSpec(L"", false), (GenerationSpecPieces {L"", L"", L""}));
    EXPECT_EQ(SplitGenerationSpec(a4000, false), (GenerationSpecPieces {a4000, L"", L""}));
    // One character too many for a plain main piece. The prefix pushes 9 more out of it, so the
    // extension holds 10 characters: 4001 - 3991.
    const std::wstring text4001 = std::wstring(3991, L'a') + std::wstring(10, L'b');
    EXPECT_EQ(SplitGenerationSpec(text4001, false),
              (GenerationSpecPieces {L"EXTENDED~" + std::wstring(3991, L'a'), std::wstring(10, L'b'), L""}));
    // Uses a different letter for each piece, so that a wrong cut shows in the pieces' contents
    // and not just in their lengths. The last piece holds 9000 - 3991 - 4000 = 1009 characters.
    const std::wstring text9000 = std::wstring(3991, L'a') + std::wstring(4000, L'b') + std::wstring(1009, L'c');
    EXPECT_EQ(SplitGenerationSpec(text9000, false),
              (GenerationSpecPieces {L"EXTENDED~" + std::wstring(3991, L'a'), std::wstring(4000, L'b'),
                                     std::wstring(1009, L'c')}));
    EXPECT_EQ(SplitGenerationSpec(L"EXTENDED~x", false), (GenerationSpecPieces {L"EXTENDED~EXTENDED~x", L"", L""}))
        << "a text that begins with the marker is stored extended, so that it reads back whole";
    // The longest text fills all three pieces: 3991 + 4000 + 4000 = 11991. One more character is
    // refused below, and the message states both lengths.
    EXPECT_EQ(SplitGenerationSpec(std::wstring(11991, L'x'), false).extension2.size(), 4000u);
    try {
        SplitGenerationSpec(std::wstring(11992, L'x'), false);
        ADD_FAILURE() << "no error";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(),
                     "The generation specification of 11992 characters is longer than the 11991 characters that "
                     "can be stored");
    }
}

// The second argument says that the text is a view's. Such a text must have an end marker in its
// main piece, since reading stops there, so one is added when the text has none.
TEST(GenerationSpecs, AViewsTextEndsAtItsMarkerInTheMainPiece)
{
    EXPECT_EQ(SplitGenerationSpec(L"v", true), (GenerationSpecPieces {L"v~ENDGEN~;", L"", L""}));
    EXPECT_EQ(SplitGenerationSpec(L"v~ENDGEN~;tail", true), (GenerationSpecPieces {L"v~ENDGEN~;tail", L"", L""}))
        << "a marker of the caller's stays where it is";
    // The text of 3992 characters would fit alone, but with the 9 of the marker it comes to 4001
    // and has to be extended. Prefix and marker then leave 4000 - 9 - 9 = 3982 characters in the
    // main piece, and the last 10 move to the first extension.
    const GenerationSpecPieces longView = SplitGenerationSpec(std::wstring(3992, L'a'), true);
    EXPECT_EQ(longView.main, L"EXTENDED~" + std::wstring(3982, L'a') + L"~ENDGEN~;");
    EXPECT_EQ(longView.extension1, std::wstring(10, L'a'));
    // The limit for an unmarked view is 3982 + 4000 + 4000 = 11982 characters, 9 fewer than for
    // other texts, and this text is one longer.
    EXPECT_THROW(SplitGenerationSpec(std::wstring(11983, L'x'), true), std::length_error);
}

// When a view brings its own marker, the marker and everything after it stay in the main piece,
// and it is the specification before the marker that overflows into the extensions. A plain cut at
// 3991 characters could split the marker or move it out of the main piece.
TEST(GenerationSpecs, ALongViewKeepsItsOwnMarkerAndTailInTheMainPiece)
{
    const std::wstring marker = L"~ENDGEN~;";
    const std::wstring tail = L" tail";
    struct Case {
        std::size_t markerAt;  // the specification's length
        std::wstring main;
        std::size_t extension1;
        std::size_t extension2;
    };
    // A text of up to 4000 characters stays whole in the main piece. Past
    // that, the main piece holds 3991 characters after "EXTENDED~": the
    // marker and the tail (14) leave 3977 for the specification.
    const std::wstring extendedMain = L"EXTENDED~" + std::wstring(3977, L's') + marker + tail;
    // Each case sits at an edge. At 3986 the whole text has 3986 + 14 = 4000 characters and stays
    // plain. At 3987 it is extended, and 3987 - 3977 = 10 characters overflow. At 7977 the first
    // extension is exactly full, 7978 puts one character into the second, and 11977 fills both.
    const Case cases[] = {
        {3986, std::wstring(3986, L's') + marker + tail, 0, 0},
        {3987, extendedMain, 10, 0},
        {7977, extendedMain, 4000, 0},
        {7978, extendedMain, 4000, 1},
        {11977, extendedMain, 4000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("marker at " + std::to_string(c.markerAt));
        const GenerationSpecPieces pieces = SplitGenerationSpec(std::wstring(c.markerAt, L's') + marker + tail, true);
        EXPECT_EQ(pieces.main, c.main);
        EXPECT_EQ(pieces.extension1, std::wstring(c.extension1, L's'));
        EXPECT_EQ(pieces.extension2, std::wstring(c.extension2, L's'));
    }
    // The text is short, but it begins with the prefix itself. It gets a second one, or reading
    // would take the first for the mark of an extended text and strip it.
    EXPECT_EQ(SplitGenerationSpec(L"EXTENDED~v" + marker, true),
              (GenerationSpecPieces {L"EXTENDED~EXTENDED~v" + marker, L"", L""}));
    // One character more than the last case above, so the second extension would overflow.
    EXPECT_THROW(SplitGenerationSpec(std::wstring(11978, L's') + marker + tail, true), std::length_error);
    // The specification here is a single character, yet marker and tail come to 9 + 3992 = 4001
    // characters, more than the 3991 that an extended main piece has room for. They cannot be
    // moved to an extension, so the text is refused.
    EXPECT_THROW(SplitGenerationSpec(L"s" + marker + std::wstring(3992, L't'), true), std::length_error)
        << "what follows the marker must fit in the main piece";
}

// The specification of an object is spread over two tables: the main piece in the table of its
// type, the extensions in its attributes row of type 'P'. The transaction keeps a reader from
// meeting a new main piece with old extensions.
TEST(GenerationSpecs, ObjectSpecWritesItsPiecesInOneTransaction)
{
    Recorded<IObjGenSpecTable> specs(DatabaseType::SqlServer, CreateGenSpecs);
    // Type 18 is a view, so the marker is added before the text is written. The quote is doubled
    // in the SQL text, which makes the literal longer than the stored text. The extensions are
    // written as empty although the text is short, so that those of an earlier, longer text do not
    // stay behind.
    specs.table->SetGenerationSpec(18, 7, kGenerationSpec, L"it's");
    EXPECT_EQ(specs.Executed(),
              (std::vector<std::wstring> {
                  L"UPDATE meta.qx_view_tab SET vt_gen_spec = 'it''s~ENDGEN~;' WHERE vt_obj_key = 7",
                  L"MERGE INTO meta.qx_table_attributes tgt USING (SELECT oo_obj_key, ta_obj_key FROM "
                  L"meta.qx_obj_object LEFT JOIN meta.qx_table_attributes ON ta_obj_key = oo_obj_key AND ta_type = 'P' "
                  L"WHERE oo_obj_key = 7) src ON (src.ta_obj_key IS NOT NULL AND tgt.ta_obj_key = oo_obj_key AND "
                  L"tgt.ta_type = 'P') WHEN MATCHED THEN UPDATE SET ta_text_6 = '', ta_text_7 = '' WHEN NOT MATCHED "
                  L"THEN INSERT (ta_obj_key, ta_type, ta_text_6, ta_text_7) VALUES (oo_obj_key, 'P', '', '')"}));
    EXPECT_EQ(specs.Transactions(), (std::vector<std::wstring> {L"Begin", L"Commit"}));
}

// Compares the places where specifications are kept. For a source mapping, code 1 writes the main
// piece into the mapping table and the extensions into another one. Code 2 writes all three pieces
// with one MERGE, both for mappings and for objects.
TEST(GenerationSpecs, SourceMappingSpecsAndCustomSpecs)
{
    Recorded<IObjGenSpecTable> specs(DatabaseType::Db2, CreateGenSpecs);
    specs.table->SetGenerationSpec(69, 4, kGenerationSpec, L"s");
    // The quote at the end of the text gives 'c''' in the SQL: the doubled quote and then the
    // closing one.
    specs.table->SetGenerationSpec(69, 4, kCustomGenerationSpec, L"c'");
    // A custom specification goes to the attributes row of type 'C' whatever the object's type, so
    // type 3 is accepted here, although it is refused for code 1, where a table for the type is
    // needed.
    specs.table->SetGenerationSpec(3, 4, kCustomGenerationSpec, L"o");
    EXPECT_EQ(
        specs.Executed(),
        (std::vector<std::wstring> {
            L"UPDATE meta.qx_source_mapping_tab SET smt_gen_spec = 's' WHERE smt_source_mapping_key = 4",
            L"MERGE INTO meta.qx_source_mapping_att tgt USING (SELECT smt_source_mapping_key, sma_source_mapping_key "
            L"FROM meta.qx_source_mapping_tab LEFT JOIN meta.qx_source_mapping_att ON sma_source_mapping_key = "
            L"smt_source_mapping_key WHERE smt_source_mapping_key = 4) src ON (src.sma_source_mapping_key IS NOT NULL "
            L"AND tgt.sma_source_mapping_key = smt_source_mapping_key) WHEN MATCHED THEN UPDATE SET "
            L"sma_gen_spec_extend_1 = '', sma_gen_spec_extend_2 = '' WHEN NOT MATCHED THEN INSERT "
            L"(sma_source_mapping_key, sma_gen_spec_extend_1, sma_gen_spec_extend_2) VALUES (smt_source_mapping_key, "
            L"'', '')",
            L"MERGE INTO meta.qx_source_mapping_xat tgt USING (SELECT smt_source_mapping_key, smx_source_mapping_key "
            L"FROM meta.qx_source_mapping_tab LEFT JOIN meta.qx_source_mapping_xat ON smx_source_mapping_key = "
            L"smt_source_mapping_key WHERE smt_source_mapping_key = 4) src ON (src.smx_source_mapping_key IS NOT NULL "
            L"AND tgt.smx_source_mapping_key = smt_source_mapping_key) WHEN MATCHED THEN UPDATE SET "
            L"smx_custom_gen_spec = 'c''', smx_custom_gen_spec_extend_1 = '', smx_custom_gen_spec_extend_2 = '' WHEN "
            L"NOT MATCHED THEN INSERT (smx_source_mapping_key, smx_custom_gen_spec, smx_custom_gen_spec_extend_1, "
            L"smx_custom_gen_spec_extend_2) VALUES (smt_source_mapping_key, 'c''', '', '')",
            L"MERGE INTO meta.qx_table_attributes tgt USING (SELECT oo_obj_key, ta_obj_key FROM meta.qx_obj_object "
            L"LEFT JOIN meta.qx_table_attributes ON ta_obj_key = oo_obj_key AND ta_type = 'C' WHERE oo_obj_key = 4) "
            L"src ON (src.ta_obj_key IS NOT NULL AND tgt.ta_obj_key = oo_obj_key AND tgt.ta_type = 'C') WHEN MATCHED "
            L"THEN UPDATE SET ta_text_1 = 'o', ta_text_2 = '', ta_text_3 = '' WHEN NOT MATCHED THEN INSERT "
            L"(ta_obj_key, ta_type, ta_text_1, ta_text_2, ta_text_3) VALUES (oo_obj_key, 'C', 'o', '', '')"}));
    // Three specifications were stored, but only the first one took two statements. The two custom
    // ones are single MERGE statements and run without a transaction.
    EXPECT_EQ(specs.Transactions(), (std::vector<std::wstring> {L"Begin", L"Commit"})) << "one for code 1 only";
}

// Operation, object type and length are all checked before the first statement and before Begin,
// so a refused call leaves no open transaction and no half-written text.
TEST(GenerationSpecs, RefusalsComeBeforeAnyStatement)
{
    Recorded<IObjGenSpecTable> specs(DatabaseType::Teradata, CreateGenSpecs);
    // Both parts of the operation must fit: code 3 is unknown, and code 1 is refused as well when
    // its second number is 2.
    for (OperationType operation : {OperationType {u'3', 1}, OperationType {u'1', 2}, OperationType {u'0', 0}}) {
        EXPECT_THROW(specs.table->GetGenerationSpec(5, 1, operation), std::runtime_error);
        EXPECT_THROW(specs.table->SetGenerationSpec(5, 1, operation, L"x"), std::runtime_error);
    }
    EXPECT_THROW(specs.table->GetGenerationSpec(3, 1, kGenerationSpec), std::logic_error) << "type 3 has no table";
    EXPECT_THROW(specs.table->SetGenerationSpec(3, 1, kGenerationSpec, L"x"), std::logic_error);
    // The text has 12000 characters, 9 more than can be stored. It is cut into its pieces before
    // anything is sent, so the error comes in time.
    EXPECT_THROW(specs.table->SetGenerationSpec(5, 1, kGenerationSpec, std::wstring(12000, L'x')), std::length_error);
    EXPECT_TRUE(specs.statement->executed.empty());
    EXPECT_TRUE(specs.Transactions().empty());
}

TEST(GenerationSpecs, ExtendedTextReadsItsExtensions)
{
    // The first row answers the read of the main piece, the second the read of both extensions.
    // The second extension is NULL there and must add nothing to the text.
    Recorded<IObjGenSpecTable> specs(DatabaseType::Oracle, CreateGenSpecs,
                                     {{L"EXTENDED~abc"}, {L"def", std::monostate {}}});
    EXPECT_EQ(specs.table->GetGenerationSpec(5, 7, kGenerationSpec), L"abcdef");
    // The second statement is sent because the main piece begins with "EXTENDED~". That prefix is
    // dropped, and "abc" and "def" are joined. The texts are compared directly because the Oracle
    // ones have no ";" at the end.
    EXPECT_EQ(specs.statement->executed,
              (std::vector<std::wstring> {L"SELECT ft_gen_spec FROM meta.qx_fact_tab WHERE ft_obj_key = 7",
                                          L"SELECT ta_text_6, ta_text_7 FROM meta.qx_table_attributes WHERE "
                                          L"ta_obj_key = 7 AND ta_type = 'P'"}));
    EXPECT_TRUE(specs.statement->bound.empty()) << "no buffer of the call stays bound";
}

// Reading a view cuts the text at its first end marker. An unmarked view depends on the database:
// SQL Server gives an empty text, Teradata gives the text itself. For other object types the
// marker is ordinary text.
TEST(GenerationSpecs, ViewTextsByMarkerAndDatabase)
{
    struct Case {
        int32_t repositoryType;
        int32_t objectType;
        std::wstring stored;
        std::wstring read;
    };
    // The stored text of each case is the one row its statement returns. The last case has the
    // letters of the prefix without its "~", so it must be read as a plain text and not as an
    // extended one.
    const Case cases[] = {
        {DatabaseType::SqlServer, 18, L"view~ENDGEN~;generated", L"view"},
        {DatabaseType::SqlServer, 18, L"~ENDGEN~;generated", L""},
        {DatabaseType::SqlServer, 18, L"unmarked", L""},
        {DatabaseType::Teradata, 18, L"unmarked", L"unmarked"},
        {DatabaseType::Teradata, 18, L"view~ENDGEN~;generated", L"view"},
        {DatabaseType::SqlServer, 5, L"fact~ENDGEN~;kept", L"fact~ENDGEN~;kept"},
        {DatabaseType::SqlServer, 69, L"EXTENDED", L"EXTENDED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new recorder for each case, as the repository type differs and the count of statements
        // below has to start from zero.
        Recorded<IObjGenSpecTable> specs(c.repositoryType, CreateGenSpecs, {{c.stored}});
        EXPECT_EQ(specs.table->GetGenerationSpec(c.objectType, 1, kCustomGenerationSpec), c.read);
        // None of these texts is extended, so the extensions must not be asked for.
        EXPECT_EQ(specs.statement->executed.size(), 1u);
    }
    // Without a prepared row the read finds nothing, and the answer is an empty text rather than
    // an error. The statement is compared with its ";" because it is taken from the recorder
    // directly.
    Recorded<IObjGenSpecTable> none(DatabaseType::Db2, CreateGenSpecs);
    EXPECT_EQ(none.table->GetGenerationSpec(69, 1, kCustomGenerationSpec), L"") << "no row";
    EXPECT_EQ(none.statement->executed,
              std::vector<std::wstring> {
                  L"SELECT smx_custom_gen_spec FROM meta.qx_source_mapping_xat WHERE smx_source_mapping_key = 1;"});
}

// Pins the variant that the factory builds for each kind and repository type. The exact class is
// compared, so a type that falls back to the variant of another database is noticed.
TEST(ObjectTableKinds, ClassBuiltForEachRepositoryType)
{
    // Each list has one place per repository type; after the first come SQL Server, Db2, Teradata
    // and Oracle. Most kinds with variants refuse the first type. The generation specifications
    // accept it and have a class of their own for Teradata alone. Everywhere stands for the same
    // class in all places, so a kind that gains a variant needs its list written out.
    ExpectClassesBuilt({
        {QX_KIND(ObjObjectTable),
         {kRefused, typeid(ObjObjectTableSqlServer), typeid(ObjObjectTableDb2), typeid(ObjObjectTableTeradata),
          typeid(ObjObjectTableOracle)}},
        {QX_KIND(ObjColumnsTable),
         {kRefused, typeid(ObjColumnsTableSqlServer), typeid(ObjColumnsTableDb2), typeid(ObjColumnsTableTeradata),
          typeid(ObjColumnsTableOracle)}},
        {QX_KIND(ObjProjectTable),
         {kRefused, typeid(ObjProjectTableSqlServer), typeid(ObjProjectTableDb2), typeid(ObjProjectTableTeradata),
          typeid(ObjProjectTableOracle)}},
        {QX_KIND(ObjIndexColTable),
         {kRefused, typeid(ObjIndexColTableSqlServer), typeid(ObjIndexColTableDb2), typeid(ObjIndexColTableTeradata),
          typeid(ObjIndexColTableOracle)}},
        {QX_KIND(ObjGroupTable),
         {kRefused, typeid(ObjGroupTableSqlServer), typeid(ObjGroupTableDb2), typeid(ObjGroupTableTeradata),
          typeid(ObjGroupTableOracle)}},
        {QX_KIND(ObjVersionsTable),
         {kRefused, typeid(ObjVersionsTableSqlServer), typeid(ObjVersionsTableDb2), typeid(ObjVersionsTableTeradata),
          typeid(ObjVersionsTableOracle)}},
        {QX_KIND(ObjGenSpecTable),
         {typeid(ObjGenSpecTable), typeid(ObjGenSpecTable), typeid(ObjGenSpecTable), typeid(ObjGenSpecTableTeradata),
          typeid(ObjGenSpecTable)}},
        {QX_KIND(ObjTableTable), Everywhere(typeid(ObjTableTable))},
        {QX_KIND(ObjTableTemLinkTable), Everywhere(typeid(ObjTableTemLinkTable))},
        {QX_KIND(ObjSourceMappingTemLinkTable), Everywhere(typeid(ObjSourceMappingTemLinkTable))},
        {QX_KIND(ProGroMapTable), Everywhere(typeid(ProGroMapTable))},
        {QX_KIND(ObjTypeTable), Everywhere(typeid(ObjTypeTable))},
        {QX_KIND(ObjProMapTable), Everywhere(typeid(ObjProMapTable))},
        {QX_KIND(ObjCheckoutTable), Everywhere(typeid(ObjCheckoutTable))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
