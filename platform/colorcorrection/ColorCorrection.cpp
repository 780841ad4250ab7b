#include "platform/colorcorrection/ColorCorrection.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

inline uint8_t Clamp255(int32_t v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline uint8_t Clamp255(double v)
{
    return Clamp255(int32_t(std::lround(v)));
}
inline int32_t R(uint32_t c)
{
    return int32_t((c >> 16) & 0xFF);
}
inline int32_t G(uint32_t c)
{
    return int32_t((c >> 8) & 0xFF);
}
inline int32_t B(uint32_t c)
{
    return int32_t(c & 0xFF);
}
inline uint32_t Pack(uint32_t alphaOf, int32_t r, int32_t g, int32_t b)
{
    return (alphaOf & 0xFF000000u) | (uint32_t(Clamp255(r)) << 16) | (uint32_t(Clamp255(g)) << 8) |
           uint32_t(Clamp255(b));
}
// Rec. 601 weights in 256ths.
inline int32_t Luma(int32_t r, int32_t g, int32_t b)
{
    return (77 * r + 150 * g + 29 * b) >> 8;
}

size_t PixelCount(int32_t w, int32_t h)
{
    return (w > 0 && h > 0) ? size_t(w) * size_t(h) : 0;
}

using TChannelLut = std::array<uint8_t, 256>;

TChannelLut IdentityLut()
{
    TChannelLut l{};
    for (int32_t i = 0; i < 256; ++i)
        l[i] = uint8_t(i);
    return l;
}

void ApplyLuts(uint32_t *px, size_t n, const TChannelLut &lr, const TChannelLut &lg, const TChannelLut &lb)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i];
        px[i] = (c & 0xFF000000u) | (uint32_t(lr[R(c)]) << 16) | (uint32_t(lg[G(c)]) << 8) | lb[B(c)];
    }
}

// One horizontal and one vertical box pass of the given radius (edges repeat).
void BoxPass(int32_t w, int32_t h, uint32_t *px, int32_t radius)
{
    std::vector<uint32_t> line(size_t(std::max(w, h)));
    const int32_t span = 2 * radius + 1;
    auto run = [&](int32_t count, auto at) {
        for (int32_t i = 0; i < count; ++i)
            line[i] = *at(i);
        int32_t sr = 0, sg = 0, sb = 0;
        for (int32_t k = -radius; k <= radius; ++k) {
            const uint32_t c = line[std::clamp(k, 0, count - 1)];
            sr += R(c), sg += G(c), sb += B(c);
        }
        for (int32_t i = 0; i < count; ++i) {
            uint32_t *d = at(i);
            *d = (*d & 0xFF000000u) | (uint32_t(sr / span) << 16) | (uint32_t(sg / span) << 8) |
                 uint32_t(sb / span);
            const uint32_t out = line[std::clamp(i - radius, 0, count - 1)];
            const uint32_t in = line[std::clamp(i + radius + 1, 0, count - 1)];
            sr += R(in) - R(out), sg += G(in) - G(out), sb += B(in) - B(out);
        }
    };
    for (int32_t y = 0; y < h; ++y)
        run(w, [&](int32_t x) { return px + size_t(y) * w + x; });
    for (int32_t x = 0; x < w; ++x)
        run(h, [&](int32_t y) { return px + size_t(y) * w + x; });
}

} // namespace

void CCAutoImprove(int32_t Width, int32_t Height, uint32_t *Pixels, int32_t AutoLight, int32_t AutoColor)
{
    const size_t n = PixelCount(Width, Height);
    if (n == 0 || !Pixels)
        return;
    const double light = std::clamp(AutoLight, 0, 100) / 100.0;
    const double colour = std::clamp(AutoColor, 0, 100) / 100.0;
    if (light == 0 && colour == 0)
        return;
    TChannelLut lr = IdentityLut(), lg = lr, lb = lr;
    if (colour > 0) {
        double sr = 0, sg = 0, sb = 0;
        for (size_t i = 0; i < n; ++i)
            sr += R(Pixels[i]), sg += G(Pixels[i]), sb += B(Pixels[i]);
        const double grey = (sr + sg + sb) / 3.0;
        auto gains = [&](double sum, TChannelLut &l) {
            if (sum <= 0)
                return;
            const double gain = 1.0 + (grey / sum - 1.0) * colour;
            for (int32_t v = 0; v < 256; ++v)
                l[v] = Clamp255(v * gain);
        };
        gains(sr, lr), gains(sg, lg), gains(sb, lb);
    }
    if (light > 0) {
        // Percentiles of the luminance after the balance.
        std::array<size_t, 256> hist{};
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = Pixels[i];
            ++hist[Luma(lr[R(c)], lg[G(c)], lb[B(c)])];
        }
        const size_t clip = n / 200;
        int32_t lo = 0, hi = 255;
        for (size_t acc = 0; lo < 255 && (acc += hist[lo]) <= clip;)
            ++lo;
        for (size_t acc = 0; hi > 0 && (acc += hist[hi]) <= clip;)
            --hi;
        if (hi > lo) {
            for (TChannelLut *l : {&lr, &lg, &lb})
                for (int32_t v = 0; v < 256; ++v) {
                    const double stretched = (double((*l)[v]) - lo) * 255.0 / (hi - lo);
                    (*l)[v] = Clamp255((*l)[v] + (stretched - (*l)[v]) * light);
                }
        }
    }
    ApplyLuts(Pixels, n, lr, lg, lb);
}

void CCColorCorrection(int32_t Width, int32_t Height, uint32_t *Pixels, const uint32_t *Blurred,
                       int32_t Saturation, int32_t Vibrance, int32_t Clarity, int32_t Temperature,
                       int32_t Tint, int32_t Exposition, int32_t Contrast, int32_t AvrBright,
                       int32_t GrayMode, int32_t NegativeMode)
{
    const size_t n = PixelCount(Width, Height);
    if (n == 0 || !Pixels)
        return;
    // Per-channel tone steps fold into one table each; a zero step is skipped, so the tables
    // stay the identity for neutral values.
    if (Exposition != 0 || Temperature != 0 || Tint != 0 || Contrast != 0) {
        TChannelLut l[3] = {IdentityLut(), IdentityLut(), IdentityLut()};
        const double gain = std::pow(2.0, std::clamp(Exposition, -100, 100) / 100.0);
        const double pivot = AvrBright < 0 ? 128.0 : std::min(AvrBright, 255);
        const double slope = (100.0 + std::clamp(Contrast, -100, 100)) / 100.0;
        const int32_t warm = std::clamp(Temperature, -100, 100) * 32 / 100;
        const int32_t tint = std::clamp(Tint, -100, 100) * 32 / 100;
        for (int32_t ch = 0; ch < 3; ++ch)
            for (int32_t v = 0; v < 256; ++v) {
                int32_t x = v;
                if (Exposition != 0)
                    x = Clamp255(x * gain);
                if (Temperature != 0 && ch != 1)
                    x = Clamp255(ch == 0 ? x + warm : x - warm);
                if (Tint != 0 && ch == 1)
                    x = Clamp255(x - tint);
                if (Contrast != 0)
                    x = Clamp255(pivot + (x - pivot) * slope);
                l[ch][v] = uint8_t(x);
            }
        ApplyLuts(Pixels, n, l[0], l[1], l[2]);
    }
    if (Saturation != 0 || Vibrance != 0) {
        const int32_t s = std::clamp(Saturation, -100, 100);
        const int32_t vb = std::clamp(Vibrance, -100, 100);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = Pixels[i];
            const int32_t r = R(c), g = G(c), b = B(c);
            const int32_t grey = Luma(r, g, b);
            // Vibrance acts most on pixels that are little saturated.
            const int32_t spread = std::max({r, g, b}) - std::min({r, g, b});
            const int32_t f = 100 + s + vb * (255 - spread) / 255; // percent
            Pixels[i] = Pack(c, grey + (r - grey) * f / 100, grey + (g - grey) * f / 100,
                             grey + (b - grey) * f / 100);
        }
    }
    if (Clarity != 0 && Blurred) {
        const int32_t k = std::clamp(Clarity, -100, 100);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = Pixels[i], m = Blurred[i];
            Pixels[i] = Pack(c, R(c) + (R(c) - R(m)) * k / 100, G(c) + (G(c) - G(m)) * k / 100,
                             B(c) + (B(c) - B(m)) * k / 100);
        }
    }
    if (GrayMode != 0)
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = Pixels[i];
            const int32_t y = Luma(R(c), G(c), B(c));
            Pixels[i] = Pack(c, y, y, y);
        }
    if (NegativeMode != 0)
        for (size_t i = 0; i < n; ++i)
            Pixels[i] ^= 0x00FFFFFFu;
}

void CCBlur(int32_t Width, int32_t Height, uint32_t *Pixels)
{
    if (PixelCount(Width, Height) == 0 || !Pixels)
        return;
    const int32_t radius = std::max(1, std::min(Width, Height) / 100);
    BoxPass(Width, Height, Pixels, radius);
    BoxPass(Width, Height, Pixels, radius);
}

void CCAvrBright(int32_t Width, int32_t Height, const uint32_t *Pixels, int32_t *Result)
{
    if (!Result)
        return;
    const size_t n = PixelCount(Width, Height);
    if (n == 0 || !Pixels) {
        *Result = 0;
        return;
    }
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += uint64_t(Luma(R(Pixels[i]), G(Pixels[i]), B(Pixels[i])));
    *Result = int32_t((sum + n / 2) / n);
}

bool TCubeLut::LoadFromFile(const QString &FileName, QString &Error)
{
    FSize = 0;
    FTable.clear();
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot open ") + FileName;
        return false;
    }
    // A 256-point table is about 16.7 million entries; anything larger is not a table.
    if (f.size() > (int64_t(1) << 30)) {
        Error = QStringLiteral("File too large");
        return false;
    }
    return LoadFromText(f.readAll(), Error);
}

bool TCubeLut::LoadFromText(const QByteArray &Text, QString &Error)
{
    FSize = 0;
    FTable.clear();
    float mn[3] = {0, 0, 0}, mx[3] = {1, 1, 1};
    int32_t size = 0;
    std::vector<float> table;
    size_t expected = 0;
    auto fail = [&](const QString &why) {
        Error = why;
        return false;
    };
    for (const QByteArray &raw : Text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        const QByteArray &key = parts[0];
        if (key == "TITLE" || key == "LUT_1D_INPUT_RANGE" || key == "LUT_3D_INPUT_RANGE")
            continue;
        if (key == "LUT_1D_SIZE")
            return fail(QStringLiteral("1-D tables are not supported"));
        if (key == "LUT_3D_SIZE") {
            bool ok = false;
            size = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
            if (!ok || size < 2 || size > 256)
                return fail(QStringLiteral("Invalid LUT_3D_SIZE"));
            expected = size_t(size) * size * size;
            table.reserve(expected * 3);
            continue;
        }
        if (key == "DOMAIN_MIN" || key == "DOMAIN_MAX") {
            if (parts.size() != 4)
                return fail(QStringLiteral("Invalid ") + QString::fromLatin1(key));
            float *dst = key == "DOMAIN_MIN" ? mn : mx;
            for (int32_t i = 0; i < 3; ++i) {
                bool ok = false;
                dst[i] = parts[i + 1].toFloat(&ok);
                if (!ok || !std::isfinite(dst[i]))
                    return fail(QStringLiteral("Invalid ") + QString::fromLatin1(key));
            }
            continue;
        }
        if (parts.size() != 3 || size == 0)
            return fail(QStringLiteral("Unexpected line: ") + QString::fromUtf8(line));
        if (table.size() >= expected * 3)
            return fail(QStringLiteral("Too many table entries"));
        for (int32_t i = 0; i < 3; ++i) {
            bool ok = false;
            const float v = parts[i].toFloat(&ok);
            if (!ok || !std::isfinite(v))
                return fail(QStringLiteral("Invalid number: ") + QString::fromUtf8(line));
            table.push_back(v);
        }
    }
    if (size == 0 || table.size() != expected * 3)
        return fail(QStringLiteral("Missing table entries"));
    // The span must be a finite positive number too: two huge bounds of opposite sign overflow.
    for (int32_t i = 0; i < 3; ++i)
        if (!(mx[i] > mn[i]) || !std::isfinite(mx[i] - mn[i]))
            return fail(QStringLiteral("Invalid domain"));
    FSize = size;
    std::copy(mn, mn + 3, FMin);
    std::copy(mx, mx + 3, FMax);
    FTable = std::move(table);
    return true;
}

void TCubeLut::Apply(int32_t Width, int32_t Height, uint32_t *Pixels, int32_t Opacity) const
{
    const size_t n = PixelCount(Width, Height);
    const int32_t op = std::clamp(Opacity, 0, 100);
    if (n == 0 || !Pixels || Empty() || op == 0)
        return;
    const int32_t N = FSize;
    // Grid coordinate of each 8-bit level per channel, precomputed.
    std::array<int32_t, 256> i0[3];
    std::array<float, 256> fr[3];
    for (int32_t ch = 0; ch < 3; ++ch)
        for (int32_t v = 0; v < 256; ++v) {
            float x = (v / 255.0f - FMin[ch]) / (FMax[ch] - FMin[ch]) * float(N - 1);
            // Written so that NaN lands on 0: the cell index must stay inside the table.
            x = x > 0.0f ? std::min(x, float(N - 1)) : 0.0f;
            const int32_t i = std::clamp(int32_t(x), 0, N - 2);
            i0[ch][v] = i;
            fr[ch][v] = std::clamp(x - float(i), 0.0f, 1.0f);
        }
    const float *t = FTable.data();
    const size_t sy = size_t(N), sz = size_t(N) * N;
    for (size_t p = 0; p < n; ++p) {
        const uint32_t c = Pixels[p];
        const int32_t r = R(c), g = G(c), b = B(c);
        const int32_t xr = i0[0][r], xg = i0[1][g], xb = i0[2][b];
        const float fx = fr[0][r], fy = fr[1][g], fz = fr[2][b];
        const size_t base = size_t(xr) + size_t(xg) * sy + size_t(xb) * sz;
        int32_t out[3];
        for (int32_t ch = 0; ch < 3; ++ch) {
            auto at = [&](size_t off) { return t[(base + off) * 3 + ch]; };
            const float c00 = at(0) + (at(1) - at(0)) * fx;
            const float c10 = at(sy) + (at(sy + 1) - at(sy)) * fx;
            const float c01 = at(sz) + (at(sz + 1) - at(sz)) * fx;
            const float c11 = at(sz + sy) + (at(sz + sy + 1) - at(sz + sy)) * fx;
            const float c0 = c00 + (c10 - c00) * fy;
            const float c1 = c01 + (c11 - c01) * fy;
            out[ch] = int32_t(std::lround((c0 + (c1 - c0) * fz) * 255.0f));
            out[ch] = std::clamp(out[ch], 0, 255);
        }
        if (op < 100) {
            out[0] = r + (out[0] - r) * op / 100;
            out[1] = g + (out[1] - g) * op / 100;
            out[2] = b + (out[2] - b) * op / 100;
        }
        Pixels[p] = Pack(c, out[0], out[1], out[2]);
    }
}

void CCLut3D(int32_t Width, int32_t Height, uint32_t *Pixels, const char *Utf8Path, int32_t Opacity)
{
    if (!Utf8Path)
        return;
    TCubeLut lut;
    QString error;
    if (lut.LoadFromFile(QString::fromUtf8(Utf8Path), error))
        lut.Apply(Width, Height, Pixels, Opacity);
}
