/*
 * Gives readable text for the device's result codes and state enums, and the few matrix operations
 * declared with those value types. The functions are pure and keep no state; a switch that meets a
 * value outside its named cases returns a fallback string instead of failing.
 */
#include "host/gpu/types.h"

namespace bvhost::gpu {

const char* ErrorText(Result eResult)
{
    switch (eResult) {
    case Result::Ok: return "Ok: no error";
    case Result::InvalidCall: return "InvalidCall: invalid argument or call in this state";
    case Result::OutOfVideoMemory: return "OutOfVideoMemory: the device could not make the resource";
    case Result::NotAvailable: return "NotAvailable: the device or its window cannot do this";
    case Result::DeviceLost: return "DeviceLost: the device is lost and cannot be reset yet";
    case Result::DeviceNotReset: return "DeviceNotReset: the device is lost and must be reset";
    }
    // Reached only for a value outside the named cases, such as an integer cast to Result.
    return "Unknown: unknown result code";
}

Matrix Matrix::Identity()
{
    // The member initializer zeroes all 16 entries, so only the diagonal needs setting.
    Matrix result;
    for (int i = 0; i < 4; ++i) {
        result.m[i][i] = 1.0f;
    }
    return result;
}

Matrix Matrix::Translation(float fX, float fY, float fZ)
{
    Matrix result = Identity();
    // Row-vector form: the point (x, y, z, 1) times this matrix picks up fX, fY, fZ from row 3;
    // e.g. Translation(2, 0, 0) maps (1, 1, 1) to (3, 1, 1).
    result.m[3][0] = fX;
    result.m[3][1] = fY;
    result.m[3][2] = fZ;
    return result;
}

Matrix Matrix::operator*(const Matrix& other) const
{
    Matrix result;
    for (int iRow = 0; iRow < 4; ++iRow) {
        for (int iCol = 0; iCol < 4; ++iCol) {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Plain product this × other, so p·(A·B) applies A first, then B; e.g.
                // Translation(1, 0, 0) * Translation(0, 2, 0) has row 3 = (1, 2, 0, 1).
                fSum += m[iRow][k] * other.m[k][iCol];
            }
            result.m[iRow][iCol] = fSum;
        }
    }
    return result;
}

bool Matrix::operator==(const Matrix& other) const
{
    for (int iRow = 0; iRow < 4; ++iRow) {
        for (int iCol = 0; iCol < 4; ++iCol) {
            // Exact float comparison with no tolerance: entries that differ only by rounding
            // compare unequal, and a NaN entry makes a matrix unequal even to itself.
            if (m[iRow][iCol] != other.m[iRow][iCol]) {
                return false;
            }
        }
    }
    return true;
}

const char* ToText(BlendFactor eFactor)
{
    switch (eFactor) {
    case BlendFactor::Zero: return "Zero";
    case BlendFactor::One: return "One";
    case BlendFactor::SrcColor: return "SrcColor";
    case BlendFactor::InvSrcColor: return "InvSrcColor";
    case BlendFactor::SrcAlpha: return "SrcAlpha";
    case BlendFactor::InvSrcAlpha: return "InvSrcAlpha";
    }
    return "?";
}

const char* ToText(TextureFilter eFilter)
{
    // Any value other than Point reads as Linear.
    return eFilter == TextureFilter::Point ? "Point" : "Linear";
}

const char* ToText(TextureAddress eAddress)
{
    return eAddress == TextureAddress::Clamp ? "Clamp" : "Wrap";
}

const char* ToText(TextureOp eOp)
{
    switch (eOp) {
    case TextureOp::Modulate: return "Modulate";
    case TextureOp::SelectTexture: return "SelectTexture";
    case TextureOp::SelectDiffuse: return "SelectDiffuse";
    case TextureOp::ModulateUnpremultiplied: return "ModulateUnpremultiplied";
    case TextureOp::ModulatePremultiplying: return "ModulatePremultiplying";
    }
    return "?";
}

const char* ToText(TransformKind eKind)
{
    switch (eKind) {
    case TransformKind::World: return "World";
    case TransformKind::View: return "View";
    case TransformKind::Projection: return "Projection";
    }
    return "?";
}

const char* ToText(PrimitiveType eType)
{
    return eType == PrimitiveType::TriangleList ? "TriangleList" : "LineStrip";
}

} // namespace bvhost::gpu
