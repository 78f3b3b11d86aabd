/*
 * Turns integer keys into decimal texts, keeping count and order, so an empty list gives an empty
 * list.
 */
#include "DaoLib/KeyTexts.h"

namespace Quorix::Dao {

std::vector<std::wstring> ToWideStrings(const std::vector<int32_t>& keys)
{
    std::vector<std::wstring> texts;
    texts.reserve(keys.size());
    for (int32_t key : keys)
        texts.push_back(std::to_wstring(key));
    return texts;
}

}  // namespace Quorix::Dao
