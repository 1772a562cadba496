/*
 * Makes plain generated textures and lays out the bench atlas's frames as UV rectangles on its one
 * page.
 */
#include "support/BenchTextures.h"

bV_GeneratedTexture* CreatePlainTexture(int iWidth, int iHeight, float fGrey)
{
    const float aColour[3] = {fGrey, fGrey, fGrey};
    bV_GeneratedTexture* pTexture = CreateGeneratedTexture();
    pTexture->Create(iWidth, iHeight, aColour);
    return pTexture;
}

BenchAtlas::BenchAtlas(int iColumns, int iRows)
    : m_iColumns(iColumns), m_iRows(iRows), m_pPage(CreatePlainTexture(32 * iColumns, 32 * iRows))
{
}

bV_Rect BenchAtlas::GetFrameUV(int iFrame) const
{
    const float fW = 1.0f / static_cast<float>(m_iColumns);
    const float fH = 1.0f / static_cast<float>(m_iRows);
    // Frame 5 of a 4 x 2 atlas: column 5 % 4 = 1, row 5 / 4 % 2 = 1, giving u 0.25, v 0.5, size
    // 0.25 x 0.5.
    return {static_cast<float>(iFrame % m_iColumns) * fW, static_cast<float>(iFrame / m_iColumns % m_iRows) * fH, fW,
            fH};
}
