#pragma once
// The generation specification (operation code '1') and the custom
// generation specification (code '2') of an object or a source mapping
// (object type 69), each a text of any length read and written whole. Where
// the pieces lie:
//   '1' source mapping: smt_gen_spec, extensions sma_gen_spec_extend_1/_2
//   '1' object: <cp>_gen_spec of its type table, extensions ta_text_6/_7 of
//       its 'P' row of qx_table_attributes
//   '2' source mapping: smx_custom_gen_spec and its two extensions
//   '2' object: ta_text_1, extensions ta_text_2/_3 of its 'C' row
// A change of the main piece and its extensions is one change.

#include <cstdint>
#include <string>

#include "DaoLib/Objects/GenerationSpecPieces.h"
#include "DaoLib/TableBase.h"
#include "common/TemplateType.h"

namespace Quorix::Dao {

class IObjGenSpecTable {
public:
    virtual ~IObjGenSpecTable() = default;
    // Empty when nothing is stored. Only kind 1 with code '1' or '2' is an
    // operation here: any other throws std::runtime_error "invalid operation
    // type" before anything is sent.
    virtual std::wstring GetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation) = 0;
    // Longer texts than the pieces hold throw std::length_error.
    virtual void SetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation,
                                   const std::wstring& specification) = 0;
};

class ObjGenSpecTable : public NameBoundTable<IObjGenSpecTable> {
public:
    using NameBoundTable::NameBoundTable;

    std::wstring GetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation) override;
    void SetGenerationSpec(int32_t objectTypeKey, int32_t key, OperationType operation,
                           const std::wstring& specification) override;

protected:
    // What a view's main piece without an end marker stands for: nothing.
    virtual void HandleUnmarkedViewSpec(std::wstring& piece) const { piece.clear(); }

private:
    void UpdateObjectSpec(int32_t objectTypeKey, int32_t key, const GenerationSpecPieces& pieces);
    void UpdateSourceMappingSpec(int32_t key, const GenerationSpecPieces& pieces);
};

// On Teradata a view's main piece without an end marker is the specification.
class ObjGenSpecTableTeradata : public ObjGenSpecTable {
public:
    using ObjGenSpecTable::ObjGenSpecTable;

protected:
    void HandleUnmarkedViewSpec(std::wstring&) const override { }
};

}  // namespace Quorix::Dao
