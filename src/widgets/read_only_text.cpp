#include "widgets/read_only_text.h"

#include <algorithm>

namespace th {

void ReadOnlyText::selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ReadOnlyText::text(int startOffset, int endOffset) const
{
    const QString all = shownText();
    const int size = int(all.size());
    // -1 as the end is the whole text, as the bus asks for it.
    const int end = endOffset < 0 ? size : std::min(endOffset, size);
    const int start = std::clamp(startOffset, 0, end);
    return all.mid(start, end - start);
}

QString ReadOnlyText::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace th
