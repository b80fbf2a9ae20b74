/*
 * Gathers quads, texts and clips in separate arrays, with one item per quad or text holding its
 * index there. Sorting then moves only indices, never the items.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <numeric>

namespace Engine::Render {

void UiDrawList::Clear()
{
    _quads.clear();
    // Only the count is reset: the old entries stay in _texts for AddText to overwrite.
    _textCount = 0;
    _clips.clear();
    _items.clear();
}

int UiDrawList::AddClip(const UiRect& rect)
{
    _clips.push_back(rect);
    return static_cast<int>(_clips.size()) - 1;
}

void UiDrawList::AddQuad(const UiQuad& quad, int sortOrder, float alpha, int clip)
{
    _quads.push_back(quad);
    _items.push_back(Item{Kind::Quad, _quads.size() - 1, sortOrder, alpha, clip});
}

UiText& UiDrawList::AddText(std::string_view text, const UiRect& rect, int sortOrder, float alpha, int clip)
{
    // Reuse the strings of earlier frames: their capacity stays.
    if (_textCount == _texts.size()) {
        _texts.emplace_back();
    }
    UiText& entry = _texts[_textCount];
    std::string reused = std::move(entry.Text);
    std::string font = std::move(entry.Font);
    // Resets every other field to its default; both strings were moved out first, or their buffers
    // would be lost here.
    entry = UiText{};
    reused.assign(text);
    entry.Text = std::move(reused);
    font.clear();
    entry.Font = std::move(font);
    entry.Rect = rect;
    _items.push_back(Item{Kind::Text, _textCount, sortOrder, alpha, clip});
    ++_textCount;
    return entry;
}

const std::vector<std::size_t>& UiDrawList::DrawOrder()
{
    _order.resize(_items.size());
    std::iota(_order.begin(), _order.end(), std::size_t{0});
    // Sort orders 1, 0, 1 give the indices 1, 0, 2: equal items must not swap.
    std::stable_sort(_order.begin(), _order.end(),
                     [&](std::size_t a, std::size_t b) { return _items[a].SortOrder < _items[b].SortOrder; });
    return _order;
}

} // namespace Engine::Render
