/*
 * Draws the game's pictures from their names, with vector shapes. A name is cut into lower-case
 * words, Read turns them into a Reading (kind, symbol, colour, caption, hash), and Draw picks the
 * drawing function for that kind, or a tile with initials when no word was understood. A colour or
 * symbol the name leaves open is often taken from the name's hash, so the choice repeats at each
 * drawing. Two functions register this with a catalogue: AddCard for one card's pictures in a
 * given colour, AddTo as the fallback.
 */
#include "scenes/GameArtwork.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <span>

#include "platform/render/ArtworkCatalog.h"
#include "platform/render/Painter.h"

namespace scenes {

using platform::Color;
using platform::Rect;
using platform::Vector2;
using platform::render::Painter;
using Stop = Painter::Stop;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Trophy, Chest, Gift and the kinds from Lock to Spinner are drawn by Icon, through the default
// branch of Draw; the others have a case of their own there. A new kind needs a word in KindWords
// to be reached and a drawing in one of the two switches.
enum class Kind {
    Background,
    Button,
    Frame,
    Ribbon,
    Coin,
    Currency,
    CardCover,
    Title,
    Symbol,
    Trophy,
    Chest,
    Gift,
    GiftCard,
    Lock,
    Check,
    Close,
    Arrow,
    Gear,
    Mail,
    Person,
    Podium,
    Spinner,
    Bar,
    Circle,
    Glow,
    Shadow,
    Plain,
};

// Bar is the reel symbol with the word BAR on it, unlike Kind::Bar, which is the plain progress
// bar.
enum class Symbol { Cherry, Lemon, Seven, Bell, Bar, Star, Clover, Heart, Diamond, Grape, Crown, Jackpot };

// Maps a whole lower-case word to a kind. Parts of words do not count, which is why "giftcard" has
// an entry beside "gift" and "card". The map is built on the first call and then kept, so the
// returned reference stays valid, and std::less<> lets it be searched with a string_view without
// building a string.
const std::map<std::string, Kind, std::less<>>& KindWords() {
    static const std::map<std::string, Kind, std::less<>> words{
        {"bg", Kind::Background},
        {"background", Kind::Background},
        {"backdrop", Kind::Background},
        {"button", Kind::Button},
        {"btn", Kind::Button},
        {"frame", Kind::Frame},
        {"popup", Kind::Frame},
        {"panel", Kind::Frame},
        {"window", Kind::Frame},
        {"dialog", Kind::Frame},
        {"box", Kind::Frame},
        {"ribbon", Kind::Ribbon},
        {"banner", Kind::Ribbon},
        {"coin", Kind::Coin},
        {"coins", Kind::Coin},
        {"token", Kind::Coin},
        {"tokens", Kind::Coin},
        {"currency", Kind::Currency},
        {"money", Kind::Currency},
        {"cash", Kind::Currency},
        {"usd", Kind::Currency},
        {"dollar", Kind::Currency},
        {"eur", Kind::Currency},
        {"euro", Kind::Currency},
        {"gbp", Kind::Currency},
        {"pound", Kind::Currency},
        {"inr", Kind::Currency},
        {"rupee", Kind::Currency},
        {"yen", Kind::Currency},
        {"jpy", Kind::Currency},
        {"brl", Kind::Currency},
        {"real", Kind::Currency},
        {"crd", Kind::CardCover},
        {"card", Kind::CardCover},
        {"cover", Kind::CardCover},
        {"logo", Kind::Title},
        {"title", Kind::Title},
        {"header", Kind::Title},
        {"symbol", Kind::Symbol},
        {"sym", Kind::Symbol},
        {"roller", Kind::Symbol},
        {"reel", Kind::Symbol},
        {"trophy", Kind::Trophy},
        {"winner", Kind::Trophy},
        {"cup", Kind::Trophy},
        {"chest", Kind::Chest},
        {"gift", Kind::Gift},
        {"giftcard", Kind::GiftCard},
        {"voucher", Kind::GiftCard},
        {"present", Kind::Gift},
        {"lock", Kind::Lock},
        {"locked", Kind::Lock},
        {"check", Kind::Check},
        {"tick", Kind::Check},
        {"checkmark", Kind::Check},
        {"close", Kind::Close},
        {"cross", Kind::Close},
        {"arrow", Kind::Arrow},
        {"back", Kind::Arrow},
        {"next", Kind::Arrow},
        {"gear", Kind::Gear},
        {"settings", Kind::Gear},
        {"cog", Kind::Gear},
        {"mail", Kind::Mail},
        {"inbox", Kind::Mail},
        {"envelope", Kind::Mail},
        {"message", Kind::Mail},
        {"profile", Kind::Person},
        {"avatar", Kind::Person},
        {"user", Kind::Person},
        {"person", Kind::Person},
        {"leaderboard", Kind::Podium},
        {"podium", Kind::Podium},
        {"rank", Kind::Podium},
        {"spinner", Kind::Spinner},
        {"loading", Kind::Spinner},
        {"bar", Kind::Bar},
        {"progress", Kind::Bar},
        {"fill", Kind::Bar},
        {"slider", Kind::Bar},
        {"track", Kind::Bar},
        {"circle", Kind::Circle},
        {"dot", Kind::Circle},
        {"round", Kind::Circle},
        {"ring", Kind::Circle},
        {"glow", Kind::Glow},
        {"shine", Kind::Glow},
        {"light", Kind::Glow},
        {"shadow", Kind::Shadow},
        {"white", Kind::Plain},
        {"square", Kind::Plain},
        {"rect", Kind::Plain},
        {"blank", Kind::Plain},
        {"pixel", Kind::Plain},
    };
    return words;
}

// Holds "bars" but not "bar": Read renames "bar" to "bars" among reel symbols, which is how the
// word becomes this symbol there and stays a progress bar elsewhere. The map is sorted by word,
// and SymbolNamedIn follows that order when a name holds several symbols.
const std::map<std::string, Symbol, std::less<>>& SymbolWords() {
    static const std::map<std::string, Symbol, std::less<>> words{
        {"cherry", Symbol::Cherry},   {"cherries", Symbol::Cherry}, {"lemon", Symbol::Lemon},
        {"seven", Symbol::Seven},     {"7", Symbol::Seven},         {"bell", Symbol::Bell},
        {"bars", Symbol::Bar},        {"star", Symbol::Star},       {"clover", Symbol::Clover},
        {"heart", Symbol::Heart},     {"diamond", Symbol::Diamond}, {"gem", Symbol::Diamond},
        {"grape", Symbol::Grape},     {"grapes", Symbol::Grape},    {"crown", Symbol::Crown},
        {"jackpot", Symbol::Jackpot}, {"prize", Symbol::Jackpot},   {"mega", Symbol::Jackpot},
    };
    return words;
}

// A colour found here goes before the palette colour picked by the hash. Colour words can also
// belong to a card's name, so Read leaves them in the caption and GiftCardFace filters them out
// for itself.
const std::map<std::string, Color, std::less<>>& ColourWords() {
    static const std::map<std::string, Color, std::less<>> words{
        {"red", Color::FromBytes(240, 68, 82)},     {"orange", Color::FromBytes(255, 146, 28)},
        {"yellow", Color::FromBytes(255, 204, 41)}, {"gold", Color::FromBytes(255, 190, 30)},
        {"green", Color::FromBytes(46, 190, 100)},  {"teal", Color::FromBytes(22, 186, 196)},
        {"blue", Color::FromBytes(58, 124, 255)},   {"purple", Color::FromBytes(146, 80, 230)},
        {"pink", Color::FromBytes(255, 96, 176)},   {"grey", Color::FromBytes(150, 150, 164)},
        {"gray", Color::FromBytes(150, 150, 164)},  {"silver", Color::FromBytes(196, 200, 212)},
        {"black", Color::FromBytes(40, 40, 52)},    {"dark", Color::FromBytes(40, 36, 80)},
    };
    return words;
}

// Colours for pictures whose name mentions none; the hash chooses one. Changing the order or the
// number of entries recolours those pictures.
constexpr std::array<Color, 8> kPalette{
    Color::FromBytes(255, 94, 98),  Color::FromBytes(255, 159, 28), Color::FromBytes(255, 200, 40),
    Color::FromBytes(46, 196, 113), Color::FromBytes(22, 180, 210), Color::FromBytes(64, 132, 255),
    Color::FromBytes(142, 84, 233), Color::FromBytes(255, 99, 178),
};

// 32-bit FNV-1a over the bytes of the text. The same name gives the same value on every run, which
// std::hash does not promise, so colours and symbols picked from it stay put. The unsigned
// multiplication wraps on overflow, as the algorithm needs, and an empty text gives the starting
// value.
uint32_t Hash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        // The cast to an unsigned byte keeps bytes above 127 from being sign-extended where char
        // is signed, which would make the hash differ between platforms.
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}
Color Lighter(Color c, float t) {
    return Mix(c, Color::White(), t);
}
// Blends towards a black of the same alpha, so darkening leaves the transparency as it was.
Color Darker(Color c, float t) {
    return Mix(c, Color(0, 0, 0, c.a), t);
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

const Color kGold = Color::FromBytes(255, 196, 36);
const Color kInk = Color::FromBytes(52, 30, 82);

// What a name says about its picture.
struct Reading {
    Kind kind = Kind::Plain;
    // False when no word named a kind or a symbol. Draw then shows the tile with initials, and
    // `kind` is only its default.
    bool known = false;
    std::optional<Color> colour;
    // Empty when the name gives no symbol; SymbolFor then picks one by the hash.
    std::optional<Symbol> symbol;
    // The words left for display, in the order of the name: its own lower-case words, or a full
    // shown name where a glued one was recognised.
    std::vector<std::string> caption;
    bool glowing = false;
    // Taken from the whole name as given, before it is cut into words, so names that differ only
    // in case or separators can still get different colours.
    uint32_t hash = 0;
    // The word that set `kind`, needed where words share a kind but not a picture, such as "back"
    // and "next". It stays empty when a symbol word set the kind.
    std::string kindWord;
};

// Reel pictures glue their kind to the card's name ("icn_rollercherryrushA", "icn_winnercherryrush"):
// the kind is read apart.
std::vector<std::string> SplitGluedKinds(std::vector<std::string> words) {
    std::vector<std::string> split;
    for (std::string& word : words) {
        bool glued = false;
        for (std::string_view kind : {"roller", "winner"}) {
            // A word equal to the kind is left whole, so the remainder put in the list is never
            // empty: "rollercherryrush" becomes "roller" and "cherryrush".
            if (word.size() > kind.size() && word.starts_with(kind)) {
                split.emplace_back(kind);
                split.push_back(word.substr(kind.size()));
                glued = true;
                break;
            }
        }
        if (!glued) {
            split.push_back(std::move(word));
        }
    }
    return split;
}

// The first symbol, among `allowed` (any when empty), whose word a glued card name holds
// ("diamondmine" holds the diamond).
std::optional<Symbol> SymbolNamedIn(std::string_view card, std::span<const Symbol> allowed = {}) {
    // The map runs in alphabetical order, so the first match is first in the alphabet and not in
    // the name: "megastar" gives the jackpot of "mega", unless `allowed` rules that out and the
    // search goes on to "star".
    for (const auto& [word, symbol] : SymbolWords()) {
        const bool isAllowed =
            allowed.empty() || std::find(allowed.begin(), allowed.end(), symbol) != allowed.end();
        // A word of one or two characters would match by accident inside a longer name, so "7"
        // counts only as a word of its own.
        if (isAllowed && word.size() > 2 && card.find(word) != std::string_view::npos) {
            return symbol;
        }
    }
    return std::nullopt;
}

// A card's own symbols are lettered ("icn_roller cherryrush a" to "d"). Each letter gets a symbol of
// its own, starting from the one the card's name mentions, and none of them is a symbol every card
// shares (the bar, the bell) or the jackpot, so that three equal pictures always mean three equal
// symbols.
std::optional<Symbol> LetteredSymbol(const std::vector<std::string>& words) {
    // Needs a last word that is a single letter from a to h, and a word before it to name the
    // card. Anything else, such as "symbol_usd", is not a lettered symbol.
    if (words.size() < 2 || words.back().size() != 1 || words.back()[0] < 'a' || words.back()[0] > 'h') {
        return std::nullopt;
    }
    constexpr std::array<Symbol, 9> kOwn{Symbol::Cherry,  Symbol::Lemon,  Symbol::Seven,
                                         Symbol::Star,    Symbol::Clover, Symbol::Heart,
                                         Symbol::Diamond, Symbol::Grape,  Symbol::Crown};
    // The word just before the letter: "icn_rollercherryrushA" arrives here as icn, roller,
    // cherryrush and a, so the card is "cherryrush".
    const std::string& card = words[words.size() - 2];
    // The starting point for cards whose name mentions none of these symbols; a mentioned one
    // replaces it below.
    size_t start = Hash(card) % kOwn.size();
    if (auto named = SymbolNamedIn(card, kOwn)) {
        start = static_cast<size_t>(std::find(kOwn.begin(), kOwn.end(), *named) - kOwn.begin());
    }
    // Steps through the list from the start and wraps at its end. For "diamondmine" the start is
    // 6, so a to d give diamond, grape, crown and cherry, the last from (6 + 3) % 9 = 0. The
    // letters go up to h, eight steps for nine symbols, so two letters with the same start cannot
    // meet.
    return kOwn[(start + static_cast<size_t>(words.back()[0] - 'a')) % kOwn.size()];
}

// Goes through the words once, left to right: the first kind or symbol word fixes the kind, the
// first symbol word the symbol, the last colour word the colour, and what is left over becomes the
// caption. After the loop a missing symbol is looked for again, for covers and reel symbols only,
// because that search needs the complete word list and the final kind.
Reading Read(std::string_view name, const GameArtwork::KnownNames& known) {
    Reading reading;
    reading.hash = Hash(name);
    std::vector<std::string> words = SplitGluedKinds(GameArtwork::Words(name));
    // Among reel symbols "bar" is the symbol, elsewhere a progress bar.
    const bool symbolContext = std::any_of(words.begin(), words.end(), [](const std::string& word) {
        return word == "symbol" || word == "sym" || word == "roller" || word == "reel";
    });
    if (symbolContext) {
        // Has to happen before the loop, where "bar" would be taken as the progress bar if it came
        // first, as in "bar_symbol".
        std::replace(words.begin(), words.end(), std::string("bar"), std::string("bars"));
    }
    for (const std::string& word : words) {
        if (!reading.known) {
            if (auto it = KindWords().find(word); it != KindWords().end()) {
                reading.kind = it->second;
                reading.known = true;
                reading.kindWord = word;
                // The word that sets the kind is used up and has no second meaning. "glow" as the
                // first such word asks for a picture of a glow, while in "coin_glow" it comes
                // after the kind is known and sets `glowing` instead.
                continue;
            }
            // A symbol word is enough to make the picture a symbol, as in "star". There is no
            // `continue` here, so that the lookup below also stores which symbol it is.
            if (SymbolWords().contains(word)) {
                reading.kind = Kind::Symbol;
                reading.known = true;
            }
        }
        // The first symbol word is stored and kept out of the caption. A later one fails the test
        // and falls through to the checks below, where it can still become text.
        if (auto it = SymbolWords().find(word); it != SymbolWords().end() && !reading.symbol) {
            reading.symbol = it->second;
            continue;
        }
        if (auto it = ColourWords().find(word); it != ColourWords().end()) {
            // Still a word of the caption: "crd_GoldRush" is the Gold Rush card.
            reading.colour = it->second;
        }
        if (word == "glowing" || word == "glow") {
            reading.glowing = true;
            continue;
        }
        // Filler words, and further kind words once the kind is set, say nothing worth showing and
        // are kept out of the caption.
        if (word == "icn" || word == "img" || word == "image" || word == "icon" || word == "sprite" ||
            word == "normal" || (reading.known && KindWords().contains(word))) {
            continue;
        }
        // Puts the shown form of a glued card name in the caption: "cherryrush" becomes "Cherry
        // Rush" when that name is among the known ones.
        if (auto it = known.find(word); it != known.end()) {
            reading.caption.push_back(it->second);
            continue;
        }
        reading.caption.push_back(word);
    }
    if (reading.kind == Kind::CardCover && !reading.symbol) {
        // A card's cover shows the symbol its name speaks of ("crd_diamondmine").
        for (const std::string& word : words) {
            // Assigns and tests in one step, so an empty result moves on to the next word. If no
            // word holds a symbol, the cover gets one by the hash in SymbolFor.
            if ((reading.symbol = SymbolNamedIn(word))) {
                break;
            }
        }
    }
    if (reading.kind == Kind::Symbol && !reading.symbol) {
        // Tried before the currency result is used, so a lettered name stays a reel symbol even
        // when it also has a currency word.
        reading.symbol = LetteredSymbol(words);
        // A currency's reel symbol ("symbol_usd") is its coin.
        const bool currency = std::any_of(words.begin(), words.end(), [](const std::string& word) {
            auto it = KindWords().find(word);
            return it != KindWords().end() && it->second == Kind::Currency;
        });
        if (!reading.symbol && currency) {
            reading.kind = Kind::Currency;
        }
    }
    return reading;
}

// Joins the words with spaces and raises the first letter of each entry. The rest is left as it
// is, so a shown name keeps its spelling. Entries must not be empty, and neither Words nor Glued
// produces an empty one.
std::string Caption(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        std::string shown = word;
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
        text += shown;
    }
    return text;
}

// ---- building blocks

// Bold letters with a dark outline, as large as fits the box.
void Lettering(Painter& p, std::string_view text, Rect box, Color fill, Color outline, float maxSize = 0) {
    if (text.empty() || box.size.x <= 0 || box.size.y <= 0) {
        return;
    }
    // The text is measured once at size 100 and the result scaled to the box. A box of 300 by 100
    // and a text 400 wide at size 100 give min(80, 300 / 400 * 100 * 0.92) = 69. If the measured
    // width is zero, the height alone decides, and a `maxSize` of zero sets no further limit.
    float width = p.TextWidth(text, 100, true);
    float size = box.size.y * 0.8f;
    if (width > 0) {
        size = std::min(size, box.size.x / width * 100 * 0.92f);
    }
    if (maxSize > 0) {
        size = std::min(size, maxSize);
    }
    const Vector2 center = box.center();
    p.TextPath(text, center, size, true);
    p.SetColor(outline);
    // The outline goes first and the letters over it: the fill covers the inner half of the
    // stroke, so only the outer half shows and the letters keep their weight. The path has to
    // survive the stroke, because the fill uses it again.
    p.StrokeKeepingPath(std::max(2.f, size * 0.16f));
    const Stop stops[] = {{0, Lighter(fill, 0.35f)}, {1, fill}};
    p.SetLinearGradient({center.x, center.y - size / 2}, {center.x, center.y + size / 2}, stops);
    p.Fill();
}

// The last stop reaches zero alpha exactly at the circle's radius, so the disc has no visible
// edge. The stop at 0.45 lets the light drop faster near the centre than further out.
void Glow(Painter& p, Vector2 center, float radius, Color colour) {
    const Stop stops[] = {
        {0, WithAlpha(colour, 0.85f)}, {0.45f, WithAlpha(colour, 0.35f)}, {1, WithAlpha(colour, 0)}};
    p.SetRadialGradient(center, radius, stops);
    p.Circle(center, radius);
    p.Fill();
}

// The inner radius is only 0.22 of the outer one, which gives the four points their thin shape.
void Sparkle(Painter& p, Vector2 center, float radius, Color colour) {
    p.SetColor(colour);
    p.Star(center, radius, radius * 0.22f, 4);
    p.Fill();
}

// Paints from back to front: a vertical gradient over the whole picture, a glow near the top, then
// faint circles and sparkles. The hash is shifted by three bits before the palette is indexed, so
// with eight colours the choice depends on other bits than `r.hash % kPalette.size()` on covers
// and tiles.
void Background(Painter& p, const Reading& r) {
    const Color base = r.colour.value_or(kPalette[(r.hash >> 3) % kPalette.size()]);
    const Vector2 size = p.size();
    const Stop stops[] = {{0, Lighter(base, 0.1f)}, {0.55f, Darker(base, 0.35f)}, {1, Darker(base, 0.7f)}};
    p.SetLinearGradient({0, 0}, {0, size.y}, stops);
    p.Paint();
    Glow(p, {size.x * 0.5f, size.y * 0.18f}, std::max(size.x, size.y) * 0.55f,
         WithAlpha(Lighter(base, 0.5f), 0.5f));
    // Soft circles of light, placed by the name so a background looks the same every time.
    uint32_t seed = r.hash;
    // A linear congruential generator seeded with the name's hash. Dropping the low eight bits and
    // dividing the remaining 24 by 2^24 gives values from 0 up to, but not including, 1, and 24
    // bits fit a float exactly. Each call moves the sequence on, so an added or removed draw
    // changes what is placed after it.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    const float unit = std::min(size.x, size.y);
    for (int i = 0; i < 14; ++i) {
        Vector2 at{next() * size.x, next() * size.y};
        // Sizes follow the shorter side, so circles keep their proportion in tall and wide
        // pictures: with 1000 the radius lies between 40 and 160.
        float radius = unit * (0.04f + next() * 0.12f);
        p.SetColor(Color(1, 1, 1, 0.04f + next() * 0.06f));
        p.Circle(at, radius);
        p.Fill();
    }
    // Sparkles stay around the title at the top, clear of the texts and counters lower down.
    for (int i = 0; i < 10; ++i) {
        // In a picture 1000 high this puts the sparkles between 75 and 190 from the top.
        Sparkle(p, {next() * size.x, size.y * 0.075f + next() * size.y * 0.115f},
                unit * (0.01f + next() * 0.02f), Color(1, 1, 1, 0.55f));
    }
}

// Light, so that the image's colour gives the button its colour.
void Button(Painter& p) {
    const Vector2 size = p.size();
    const float radius = std::min(size.y * 0.42f, size.x * 0.5f);
    // The grey shape drawn first stays visible below the shorter white face and forms the button's
    // lower edge. At a height of 140 the rim is 11.2, so the face ends at 128.8.
    const float rim = std::max(2.f, size.y * 0.08f);
    p.SetColor(Color(0.72f, 0.72f, 0.74f));
    p.RoundedRectangle({{0, 0}, size}, radius);
    p.Fill();
    const Stop face[] = {{0, Color::White()}, {1, Color(0.9f, 0.9f, 0.92f)}};
    p.SetLinearGradient({0, 0}, {0, size.y - rim}, face);
    p.RoundedRectangle({{0, 0}, {size.x, size.y - rim}}, radius);
    p.Fill();
    p.SetColor(Color(1, 1, 1, 0.5f));
    p.RoundedRectangle({{size.x * 0.06f, size.y * 0.08f}, {size.x * 0.88f, (size.y - rim) * 0.36f}},
                       radius * 0.6f);
    p.Fill();
}

// A colour word in the name colours the border only ("input_box_red"): a field that says it is wrong.
void Frame(Painter& p, std::optional<Color> edge = std::nullopt) {
    const Vector2 size = p.size();
    const float radius = std::min(size.x, size.y) * 0.07f;
    // A coloured edge is twice as thick as a plain one, so it stands out: with a shorter side of
    // 200 the border is 10 instead of 5. The minimum of 3 takes over below a side of 120, or 60
    // with a colour.
    const float border = std::max(3.f, std::min(size.x, size.y) * (edge ? 0.05f : 0.025f));
    p.SetColor(edge.value_or(Color(0.8f, 0.8f, 0.84f)));
    p.RoundedRectangle({{0, 0}, size}, radius);
    p.Fill();
    const Stop fill[] = {{0, Color::White()}, {1, Color(0.93f, 0.93f, 0.96f)}};
    p.SetLinearGradient({0, 0}, {0, size.y}, fill);
    // The inside is drawn over the edge shape, and what it leaves uncovered is the border. Its
    // corner radius is the outer one less the border; small frames need the clamp, since at a side
    // of 40 the radius is 2.8 and the border 3.
    p.RoundedRectangle({{border, border}, size - Vector2{border * 2, border * 2}},
                       std::max(0.f, radius - border));
    p.Fill();
}

// Light, so that the image's colour gives the ribbon its colour: a band with notched ends that stays
// inside its picture, so it never reaches past a frame it is placed in.
void Ribbon(Painter& p) {
    const Vector2 s = p.size();
    // Limited by both sides, so the notches stay in proportion: 600 by 100 gives min(35, 60) = 35.
    // The highlight further down starts and ends 1.2 notches from the edges, which keeps it
    // between the tips of the notches.
    const float notch = std::min(s.y * 0.35f, s.x * 0.1f);
    const Vector2 corners[] = {{0, 0},     {s.x, 0}, {s.x - notch, s.y / 2},
                               {s.x, s.y}, {0, s.y}, {notch, s.y / 2}};
    const Stop band[] = {{0, Color::White()}, {1, Color(0.8f, 0.8f, 0.84f)}};
    p.SetLinearGradient({0, 0}, {0, s.y}, band);
    p.Polygon(corners);
    p.Fill();
    p.SetColor(Color(1, 1, 1, 0.3f));
    p.RoundedRectangle({{notch * 1.2f, s.y * 0.1f}, {s.x - notch * 2.4f, s.y * 0.22f}}, s.y * 0.08f);
    p.Fill();
}

// Three layers, where the order matters: a dark disc, a face of 0.88 of its radius that leaves the
// dark rim visible, and a thin ring at 0.7. The centre of the face's gradient is moved up and to
// the left, so the coin looks lit from there.
void CoinFace(Painter& p, Vector2 c, float radius, Color base) {
    p.SetColor(Darker(base, 0.35f));
    p.Circle(c, radius);
    p.Fill();
    const Stop face[] = {{0, Lighter(base, 0.55f)}, {0.7f, base}, {1, Darker(base, 0.15f)}};
    p.SetRadialGradient({c.x - radius * 0.3f, c.y - radius * 0.35f}, radius * 1.5f, face);
    p.Circle(c, radius * 0.88f);
    p.Fill();
    p.SetColor(WithAlpha(Darker(base, 0.25f), 0.8f));
    p.Circle(c, radius * 0.7f);
    p.Stroke(std::max(1.5f, radius * 0.06f));
}

void Coin(Painter& p, const Reading& r) {
    const Vector2 c = p.center();
    const float radius = std::min(p.width(), p.height()) * 0.46f;
    // A glowing coin shrinks to 0.8 of its size so that the light shows around it. The glow
    // reaches 0.46 * 1.08 = 0.497 of the shorter side, which is just inside the picture.
    if (r.glowing) {
        Glow(p, c, radius * 1.08f, Lighter(kGold, 0.5f));
    }
    CoinFace(p, c, r.glowing ? radius * 0.8f : radius, kGold);
    const float inner = (r.glowing ? radius * 0.8f : radius) * 0.45f;
    p.SetColor(Lighter(kGold, 0.75f));
    p.Star(c, inner, inner * 0.45f, 5);
    p.FillKeepingPath();
    p.SetColor(Darker(kGold, 0.35f));
    p.Stroke(std::max(1.f, inner * 0.08f));
}

// Looks for a currency word first, then for a sign in the name itself, and settles for "$" when
// neither is there. The raw name is needed for the second search because Words treats signs as
// separators and drops them.
std::string CurrencySign(const std::vector<std::string>& words, std::string_view name) {
    static const std::map<std::string, std::string, std::less<>> signs{
        {"usd", "$"}, {"dollar", "$"}, {"eur", "€"}, {"euro", "€"}, {"gbp", "£"},  {"pound", "£"},
        {"inr", "₹"}, {"rupee", "₹"},  {"yen", "¥"}, {"jpy", "¥"},  {"brl", "R$"}, {"real", "R$"},
    };
    for (const std::string& word : words) {
        if (auto it = signs.find(word); it != signs.end()) {
            return it->second;
        }
    }
    for (std::string_view sign : {"€", "£", "₹", "¥", "$"}) {
        if (name.find(sign) != std::string_view::npos) {
            return std::string(sign);
        }
    }
    return "$";
}

void Currency(Painter& p, const Reading& r, std::string_view name) {
    const Vector2 c = p.center();
    float radius = std::min(p.width(), p.height()) * 0.46f;
    if (r.glowing) {
        Glow(p, c, radius * 1.08f, Color::FromBytes(160, 255, 170));
        radius *= 0.8f;
    }
    const Color green = r.colour.value_or(Color::FromBytes(40, 184, 96));
    CoinFace(p, c, radius, green);
    // Takes the words from the name again, since Read leaves currency words out of the caption.
    const std::string sign = CurrencySign(GameArtwork::Words(name), name);
    Lettering(p, sign, {{c.x - radius * 0.6f, c.y - radius * 0.6f}, {radius * 1.2f, radius * 1.2f}},
              Color::White(), Darker(green, 0.5f));
}

// A gift card: a coloured card with a ribbon tied round it, a bow, and its caption (the value) in
// the lettering of the titles.
void GiftCardFace(Painter& p, const Reading& r) {
    const Vector2 s = p.size();
    const Color base = r.colour.value_or(kPalette[r.hash % kPalette.size()]);
    const float radius = std::min(s.x, s.y) * 0.1f;
    const Stop stops[] = {{0, Lighter(base, 0.3f)}, {0.6f, base}, {1, Darker(base, 0.35f)}};
    p.SetLinearGradient({0, 0}, {0, s.y}, stops);
    p.RoundedRectangle({{0, 0}, s}, radius);
    p.Fill();
    const float band = std::min(s.x, s.y) * 0.1f;
    const float across = s.x * 0.72f;
    p.SetColor(kGold);
    p.RoundedRectangle({{across - band / 2, 0}, {band, s.y}}, 0);
    p.Fill();
    p.RoundedRectangle({{0, s.y * 0.3f - band / 2}, {s.x, band}}, 0);
    p.Fill();
    const Vector2 knot{across, s.y * 0.3f};
    // Both loops of the bow are gathered in one path and filled together. They lie left and right
    // of the knot, the point where the two bands cross.
    p.Ellipse({knot.x - band * 1.1f, knot.y - band * 0.2f}, {band * 1.1f, band * 0.7f});
    p.Ellipse({knot.x + band * 1.1f, knot.y - band * 0.2f}, {band * 1.1f, band * 0.7f});
    p.SetColor(Darker(kGold, 0.2f));
    p.Fill();
    Sparkle(p, {s.x * 0.1f, s.y * 0.15f}, std::min(s.x, s.y) * 0.07f, Color::White());
    // The colour is in the name for the picture, not for the card's words.
    std::vector<std::string> words;
    // Compares each entry as a whole, so "gold" alone is dropped while a shown name such as "Gold
    // Rush" is kept.
    std::copy_if(r.caption.begin(), r.caption.end(), std::back_inserter(words),
                 [](const std::string& word) { return !ColourWords().contains(word); });
    const std::string caption = Caption(words);
    // The text box keeps clear of both bands. On a card of 400 by 250 it runs from 24 to 255
    // across, and the upright band starts at 275.5; it begins 112.5 down, and the level band ends
    // at 87.5. A card with no words left shows "Gift".
    Lettering(p, caption.empty() ? std::string("Gift") : caption,
              {{s.x * 0.06f, s.y * 0.45f}, {across - band - s.x * 0.08f, s.y * 0.45f}}, Color::White(),
              Darker(base, 0.55f));
}

// Shapes are written as fractions of `u` around the centre, with y growing downwards, so one
// drawing serves boxes of different sizes. In a box that is not square the symbol follows the
// shorter side and stays centred.
void DrawSymbol(Painter& p, Symbol symbol, Rect box) {
    const Vector2 c = box.center();
    const float u = std::min(box.size.x, box.size.y) / 2;  // radius of the symbol's room
    const float line = std::max(1.5f, u * 0.07f);
    // Fills the current path and then strokes it, so the fill has to keep the path. The stroke
    // uses it up, which means a new shape must be built before the next call.
    auto outline = [&](Color fill, Color edge) {
        p.SetColor(fill);
        p.FillKeepingPath();
        p.SetColor(edge);
        p.Stroke(line);
    };
    switch (symbol) {
        case Symbol::Cherry: {
            p.SetColor(Color::FromBytes(60, 140, 50));
            // The two stems form one path and end at the same point, 0.25 to the right and 0.8 up,
            // where the leaf is put. They are drawn before the cherries, which cover their lower
            // ends.
            p.MoveTo({c.x - u * 0.4f, c.y + u * 0.25f});
            p.CurveTo({c.x - u * 0.3f, c.y - u * 0.3f}, {c.x, c.y - u * 0.6f},
                      {c.x + u * 0.25f, c.y - u * 0.8f});
            p.MoveTo({c.x + u * 0.35f, c.y + u * 0.2f});
            p.CurveTo({c.x + u * 0.3f, c.y - u * 0.3f}, {c.x + u * 0.25f, c.y - u * 0.6f},
                      {c.x + u * 0.25f, c.y - u * 0.8f});
            p.Stroke(line * 1.4f);
            p.Ellipse({c.x + u * 0.45f, c.y - u * 0.78f}, {u * 0.28f, u * 0.12f});
            outline(Color::FromBytes(90, 190, 70), Color::FromBytes(40, 100, 40));
            for (Vector2 at :
                 {Vector2{c.x - u * 0.42f, c.y + u * 0.45f}, Vector2{c.x + u * 0.38f, c.y + u * 0.42f}}) {
                const Stop stops[] = {{0, Color::FromBytes(255, 120, 130)},
                                      {1, Color::FromBytes(200, 10, 40)}};
                p.SetRadialGradient({at.x - u * 0.1f, at.y - u * 0.12f}, u * 0.45f, stops);
                p.Circle(at, u * 0.34f);
                p.FillKeepingPath();
                p.SetColor(Color::FromBytes(120, 0, 20));
                p.Stroke(line);
                p.SetColor(Color(1, 1, 1, 0.7f));
                p.Circle({at.x - u * 0.12f, at.y - u * 0.12f}, u * 0.07f);
                p.Fill();
            }
            break;
        }
        case Symbol::Lemon: {
            p.Ellipse(c, {u * 0.85f, u * 0.6f});
            const Stop stops[] = {{0, Color::FromBytes(255, 250, 150)}, {1, Color::FromBytes(250, 200, 0)}};
            p.SetRadialGradient({c.x - u * 0.3f, c.y - u * 0.3f}, u * 1.2f, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(190, 140, 0));
            p.Stroke(line);
            p.Ellipse({c.x - u * 0.25f, c.y - u * 0.25f}, {u * 0.22f, u * 0.1f});
            p.SetColor(Color(1, 1, 1, 0.6f));
            p.Fill();
            break;
        }
        case Symbol::Seven: {
            const Vector2 corners[] = {{c.x - u * 0.7f, c.y - u * 0.8f},   {c.x + u * 0.7f, c.y - u * 0.8f},
                                       {c.x + u * 0.7f, c.y - u * 0.5f},   {c.x - u * 0.05f, c.y + u * 0.85f},
                                       {c.x - u * 0.45f, c.y + u * 0.85f}, {c.x + u * 0.25f, c.y - u * 0.45f},
                                       {c.x - u * 0.7f, c.y - u * 0.45f}};
            p.Polygon(corners);
            const Stop stops[] = {{0, Color::FromBytes(255, 110, 110)}, {1, Color::FromBytes(210, 0, 30)}};
            p.SetLinearGradient({c.x, c.y - u}, {c.x, c.y + u}, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(110, 0, 20));
            p.Stroke(line * 1.3f);
            break;
        }
        case Symbol::Bell: {
            // Closing the path draws the bottom edge from the right lip back to the left. The
            // clapper is a separate circle drawn afterwards, so that it lies over that edge.
            p.MoveTo({c.x - u * 0.75f, c.y + u * 0.55f});
            p.CurveTo({c.x - u * 0.55f, c.y + u * 0.3f}, {c.x - u * 0.7f, c.y - u * 0.75f},
                      {c.x, c.y - u * 0.75f});
            p.CurveTo({c.x + u * 0.7f, c.y - u * 0.75f}, {c.x + u * 0.55f, c.y + u * 0.3f},
                      {c.x + u * 0.75f, c.y + u * 0.55f});
            p.ClosePath();
            const Stop stops[] = {{0, Color::FromBytes(255, 236, 120)}, {1, Color::FromBytes(230, 150, 0)}};
            p.SetRadialGradient({c.x - u * 0.3f, c.y - u * 0.4f}, u * 1.4f, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(150, 90, 0));
            p.Stroke(line);
            p.Circle({c.x, c.y + u * 0.68f}, u * 0.16f);
            outline(Color::FromBytes(230, 150, 0), Color::FromBytes(150, 90, 0));
            break;
        }
        case Symbol::Bar: {
            p.RoundedRectangle({{c.x - u * 0.85f, c.y - u * 0.35f}, {u * 1.7f, u * 0.7f}}, u * 0.12f);
            outline(Color::FromBytes(40, 40, 52), Color::FromBytes(255, 210, 60));
            // The lettering's box is smaller than the plate, by 0.1 at each end and 0.05 above and
            // below, so the word keeps clear of the border.
            Lettering(p, "BAR", {{c.x - u * 0.75f, c.y - u * 0.3f}, {u * 1.5f, u * 0.6f}},
                      Color::FromBytes(255, 210, 60), Color::FromBytes(120, 60, 0));
            break;
        }
        case Symbol::Star: {
            p.Star(c, u * 0.9f, u * 0.4f, 5);
            const Stop stops[] = {{0, Color::FromBytes(255, 248, 160)}, {1, Color::FromBytes(255, 170, 0)}};
            p.SetRadialGradient({c.x, c.y - u * 0.2f}, u, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(190, 110, 0));
            p.Stroke(line);
            break;
        }
        case Symbol::Clover: {
            // The leaves stand at 45, 135, 225 and 315 degrees around a point slightly above the
            // centre, which leaves room for the stem. The loop only collects the circles in one
            // path; a single call afterwards colours them all.
            for (int leaf = 0; leaf < 4; ++leaf) {
                const float angle = kPi / 4 + static_cast<float>(leaf) * kPi / 2;
                p.Circle({c.x + std::cos(angle) * u * 0.36f, c.y - u * 0.1f + std::sin(angle) * u * 0.36f},
                         u * 0.33f);
            }
            outline(Color::FromBytes(60, 190, 80), Color::FromBytes(20, 100, 40));
            p.MoveTo({c.x, c.y});
            p.CurveTo({c.x + u * 0.1f, c.y + u * 0.4f}, {c.x + u * 0.2f, c.y + u * 0.6f},
                      {c.x + u * 0.35f, c.y + u * 0.85f});
            p.SetColor(Color::FromBytes(20, 100, 40));
            p.Stroke(line * 1.5f);
            break;
        }
        case Symbol::Heart: {
            // Two mirrored curves, from the tip at the bottom up to the dip at the top and back
            // down. The control points have to be changed in pairs, or the halves no longer match.
            p.MoveTo({c.x, c.y + u * 0.8f});
            p.CurveTo({c.x - u * 1.2f, c.y}, {c.x - u * 0.6f, c.y - u * 1.0f}, {c.x, c.y - u * 0.4f});
            p.CurveTo({c.x + u * 0.6f, c.y - u * 1.0f}, {c.x + u * 1.2f, c.y}, {c.x, c.y + u * 0.8f});
            p.ClosePath();
            const Stop stops[] = {{0, Color::FromBytes(255, 140, 190)}, {1, Color::FromBytes(230, 20, 100)}};
            p.SetRadialGradient({c.x - u * 0.3f, c.y - u * 0.3f}, u * 1.3f, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(130, 0, 60));
            p.Stroke(line);
            break;
        }
        case Symbol::Diamond: {
            const Vector2 corners[] = {{c.x - u * 0.8f, c.y - u * 0.25f},
                                       {c.x - u * 0.45f, c.y - u * 0.7f},
                                       {c.x + u * 0.45f, c.y - u * 0.7f},
                                       {c.x + u * 0.8f, c.y - u * 0.25f},
                                       {c.x, c.y + u * 0.85f}};
            p.Polygon(corners);
            const Stop stops[] = {{0, Color::FromBytes(200, 250, 255)}, {1, Color::FromBytes(30, 150, 240)}};
            p.SetLinearGradient({c.x - u, c.y - u}, {c.x + u, c.y + u}, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(10, 80, 170));
            p.Stroke(line);
            // The facet lines are a second path over the finished stone: one line across its
            // widest part, then a narrow V from there down to the bottom tip.
            p.MoveTo({c.x - u * 0.8f, c.y - u * 0.25f});
            p.LineTo({c.x + u * 0.8f, c.y - u * 0.25f});
            p.MoveTo({c.x - u * 0.2f, c.y - u * 0.25f});
            p.LineTo({c.x, c.y + u * 0.85f});
            p.LineTo({c.x + u * 0.2f, c.y - u * 0.25f});
            p.SetColor(Color(1, 1, 1, 0.6f));
            p.Stroke(line * 0.7f);
            break;
        }
        case Symbol::Grape: {
            for (int row = 0; row < 4; ++row) {
                // Rows of 4, 3, 2 and 1 grapes, each centred by subtracting half of count - 1:
                // four grapes sit at -0.57, -0.19, 0.19 and 0.57 of `u`. The steps of 0.38 across
                // and 0.33 down are smaller than a grape's diameter of 0.4, so the grapes overlap
                // like a bunch.
                const int count = 4 - row;
                for (int i = 0; i < count; ++i) {
                    const float x =
                        c.x + (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * u * 0.38f;
                    const float y = c.y - u * 0.35f + static_cast<float>(row) * u * 0.33f;
                    const Stop stops[] = {{0, Color::FromBytes(200, 140, 255)},
                                          {1, Color::FromBytes(100, 30, 170)}};
                    p.SetRadialGradient({x - u * 0.06f, y - u * 0.06f}, u * 0.25f, stops);
                    p.Circle({x, y}, u * 0.2f);
                    p.FillKeepingPath();
                    p.SetColor(Color::FromBytes(60, 10, 110));
                    p.Stroke(line * 0.7f);
                }
            }
            p.Ellipse({c.x + u * 0.15f, c.y - u * 0.7f}, {u * 0.3f, u * 0.12f});
            outline(Color::FromBytes(90, 190, 70), Color::FromBytes(40, 100, 40));
            break;
        }
        case Symbol::Crown: {
            const Vector2 corners[] = {{c.x - u * 0.8f, c.y + u * 0.5f},
                                       {c.x - u * 0.85f, c.y - u * 0.45f},
                                       {c.x - u * 0.4f, c.y},
                                       {c.x, c.y - u * 0.7f},
                                       {c.x + u * 0.4f, c.y},
                                       {c.x + u * 0.85f, c.y - u * 0.45f},
                                       {c.x + u * 0.8f, c.y + u * 0.5f}};
            p.Polygon(corners);
            const Stop stops[] = {{0, Color::FromBytes(255, 240, 140)}, {1, Color::FromBytes(240, 160, 0)}};
            p.SetLinearGradient({c.x, c.y - u}, {c.x, c.y + u}, stops);
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(150, 90, 0));
            p.Stroke(line);
            // The jewels sit on the band below the crown's notches, so they are drawn after the
            // body has been filled.
            for (float x : {-0.45f, 0.f, 0.45f}) {
                p.Circle({c.x + x * u, c.y + u * 0.3f}, u * 0.1f);
                outline(Color::FromBytes(230, 40, 80), Color::FromBytes(120, 0, 30));
            }
            break;
        }
        case Symbol::Jackpot: {
            Glow(p, c, u, Color::FromBytes(255, 230, 120));
            // Short spikes leave a wide middle, so the word can be large enough to read.
            p.Star(c, u * 0.98f, u * 0.78f, 16);
            outline(Color::FromBytes(230, 40, 40), Color::FromBytes(120, 10, 20));
            const float width = p.TextWidth("JACKPOT", 100, true);
            // The word may be 1.5 u wide, but its size is at most 0.42 u. With u = 100 and a
            // measured width of 400 that gives min(42, 37.5) = 37.5. The fixed 0.3 u avoids a
            // division by zero when nothing was measured.
            const float size = width > 0 ? std::min(u * 0.42f, u * 1.5f / width * 100) : u * 0.3f;
            p.TextPath("JACKPOT", c, size, true);
            p.SetColor(Color::FromBytes(90, 0, 10));
            p.StrokeKeepingPath(std::max(1.5f, size * 0.12f));
            p.SetColor(Color::FromBytes(255, 240, 160));
            p.Fill();
            break;
        }
    }
}

Symbol SymbolFor(const Reading& r) {
    if (r.symbol) {
        return *r.symbol;
    }
    // The jackpot is left out, so a picture shows it only when its name speaks of it. The pick
    // depends on the hash alone, so a name keeps its symbol from one drawing to the next.
    constexpr std::array<Symbol, 11> kChoices{Symbol::Cherry,  Symbol::Lemon, Symbol::Seven,  Symbol::Bell,
                                              Symbol::Bar,     Symbol::Star,  Symbol::Clover, Symbol::Heart,
                                              Symbol::Diamond, Symbol::Grape, Symbol::Crown};
    return kChoices[r.hash % kChoices.size()];
}

// A card's artwork for its lobby tile: its colour and its symbol, with no words, since the tile carries
// the card's name and prize as texts of one size on every card. The symbol sits to the left, leaving
// the right for the prize; the corners are rounded as the tile's frame is.
void CardCover(Painter& p, const Reading& r) {
    const Vector2 s = p.size();
    const Color base = r.colour.value_or(kPalette[r.hash % kPalette.size()]);
    const float radius = std::min(s.x, s.y) * 0.08f;
    const Stop stops[] = {{0, Lighter(base, 0.3f)}, {0.6f, base}, {1, Darker(base, 0.35f)}};
    p.SetLinearGradient({0, 0}, {0, s.y}, stops);
    p.RoundedRectangle({{0, 0}, s}, radius);
    p.Fill();
    // Pictures that are nearly square or taller get the symbol in the middle, wide ones on the
    // left. A tile of 400 by 250 counts as wide, as 250 is below 320: its symbol is centred at
    // (100, 145) in a square with a side of min(155, 160) = 155.
    const bool tall = s.y > s.x * 0.8f;
    const Vector2 middle = tall ? Vector2{s.x * 0.5f, s.y * 0.45f} : Vector2{s.x * 0.25f, s.y * 0.58f};
    const float room = tall ? s.x * 0.6f : std::min(s.y * 0.62f, s.x * 0.4f);
    Glow(p, middle, room * 0.85f, WithAlpha(Lighter(base, 0.6f), 0.7f));
    DrawSymbol(p, SymbolFor(r), {{middle.x - room / 2, middle.y - room / 2}, {room, room}});
}

void Title(Painter& p, const Reading& r) {
    // A title whose name leaves no words to show falls back on the game's name.
    std::string caption = Caption(r.caption);
    if (caption.empty()) {
        caption = "Tarrowin";
    }
    const Vector2 s = p.size();
    const Color fill = r.colour.value_or(kGold);
    // An oval glow that fades out inside the picture, so no edge of it shows.
    p.Save();
    // Stretches a circle into an oval: at 600 by 200 the scale is 3 and the radius 100, so the
    // glow reaches 300 to each side, half the width. The max avoids a division by zero for a
    // picture without height. The Restore has to come before the lettering, which would otherwise
    // be shifted and stretched too.
    p.Translate(p.center());
    p.Scale({s.x / std::max(s.y, 1.f), 1});
    Glow(p, {0, 0}, s.y * 0.5f, Color(1, 1, 1, 0.25f));
    p.Restore();
    Lettering(p, caption, {{s.x * 0.03f, s.y * 0.1f}, {s.x * 0.94f, s.y * 0.8f}}, fill, kInk);
    Sparkle(p, {s.x * 0.08f, s.y * 0.2f}, std::min(s.x, s.y) * 0.1f, Color::White());
    Sparkle(p, {s.x * 0.93f, s.y * 0.75f}, std::min(s.x, s.y) * 0.08f, Color::White());
}

// Check, Close, Arrow, Gear and Person put a white sign on a round badge, in the reading's colour
// or one of their own; the other kinds are free-standing shapes. As with the symbols, positions
// are fractions of `u`, here 0.45 of the shorter side.
void Icon(Painter& p, Kind kind, const Reading& r) {
    const Vector2 c = p.center();
    const float u = std::min(p.width(), p.height()) * 0.45f;
    const float line = std::max(2.f, u * 0.12f);
    const Color base = r.colour.value_or(kGold);
    auto badge = [&](Color colour) {
        const Stop stops[] = {{0, Lighter(colour, 0.4f)}, {1, Darker(colour, 0.2f)}};
        p.SetRadialGradient({c.x - u * 0.3f, c.y - u * 0.4f}, u * 1.6f, stops);
        p.Circle(c, u);
        p.FillKeepingPath();
        p.SetColor(Darker(colour, 0.45f));
        p.Stroke(std::max(1.5f, u * 0.06f));
    };
    switch (kind) {
        case Kind::Trophy: {
            // One closed path runs along the rim, down the right side, round the foot and up the
            // left, so cup and foot share a single fill. The handles are only stroked, which
            // leaves them open in the middle.
            p.MoveTo({c.x - u * 0.6f, c.y - u * 0.7f});
            p.LineTo({c.x + u * 0.6f, c.y - u * 0.7f});
            p.CurveTo({c.x + u * 0.6f, c.y + u * 0.1f}, {c.x + u * 0.2f, c.y + u * 0.25f},
                      {c.x + u * 0.1f, c.y + u * 0.3f});
            p.LineTo({c.x + u * 0.1f, c.y + u * 0.55f});
            p.LineTo({c.x + u * 0.45f, c.y + u * 0.75f});
            p.LineTo({c.x - u * 0.45f, c.y + u * 0.75f});
            p.LineTo({c.x - u * 0.1f, c.y + u * 0.55f});
            p.LineTo({c.x - u * 0.1f, c.y + u * 0.3f});
            p.CurveTo({c.x - u * 0.2f, c.y + u * 0.25f}, {c.x - u * 0.6f, c.y + u * 0.1f},
                      {c.x - u * 0.6f, c.y - u * 0.7f});
            p.ClosePath();
            const Stop stops[] = {{0, Lighter(kGold, 0.5f)}, {1, Darker(kGold, 0.15f)}};
            p.SetLinearGradient({c.x - u, c.y}, {c.x + u, c.y}, stops);
            p.FillKeepingPath();
            p.SetColor(Darker(kGold, 0.5f));
            p.Stroke(line * 0.5f);
            p.Circle({c.x - u * 0.6f, c.y - u * 0.35f}, u * 0.28f);
            p.Circle({c.x + u * 0.6f, c.y - u * 0.35f}, u * 0.28f);
            p.SetColor(Darker(kGold, 0.3f));
            p.Stroke(line * 0.5f);
            p.SetColor(Color::White());
            p.Star({c.x, c.y - u * 0.25f}, u * 0.22f, u * 0.1f, 5);
            p.Fill();
            break;
        }
        case Kind::Chest: {
            p.RoundedRectangle({{c.x - u * 0.9f, c.y - u * 0.2f}, {u * 1.8f, u * 0.9f}}, u * 0.1f);
            p.SetColor(Color::FromBytes(170, 100, 40));
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(90, 50, 20));
            p.Stroke(line * 0.5f);
            // The lid starts and ends on the top corners of the body, so the two meet without a
            // gap. The lock plate comes last because it spans that seam.
            p.MoveTo({c.x - u * 0.9f, c.y - u * 0.2f});
            p.CurveTo({c.x - u * 0.9f, c.y - u * 0.9f}, {c.x + u * 0.9f, c.y - u * 0.9f},
                      {c.x + u * 0.9f, c.y - u * 0.2f});
            p.ClosePath();
            p.SetColor(Color::FromBytes(200, 125, 55));
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(90, 50, 20));
            p.Stroke(line * 0.5f);
            p.RoundedRectangle({{c.x - u * 0.18f, c.y - u * 0.35f}, {u * 0.36f, u * 0.45f}}, u * 0.06f);
            p.SetColor(kGold);
            p.FillKeepingPath();
            p.SetColor(Darker(kGold, 0.5f));
            p.Stroke(line * 0.3f);
            break;
        }
        case Kind::Gift: {
            // Without a colour the box takes one from the palette by the hash, so gifts with
            // different names can look different.
            const Color box = r.colour.value_or(kPalette[r.hash % kPalette.size()]);
            p.RoundedRectangle({{c.x - u * 0.8f, c.y - u * 0.3f}, {u * 1.6f, u * 1.1f}}, u * 0.08f);
            p.SetColor(box);
            p.Fill();
            p.RoundedRectangle({{c.x - u * 0.9f, c.y - u * 0.55f}, {u * 1.8f, u * 0.35f}}, u * 0.08f);
            p.SetColor(Lighter(box, 0.2f));
            p.Fill();
            // The upright band runs from the top of the lid at -0.55 to the bottom of the box at
            // 0.8, so it has to be drawn after both.
            p.SetColor(kGold);
            p.RoundedRectangle({{c.x - u * 0.14f, c.y - u * 0.55f}, {u * 0.28f, u * 1.35f}}, 0);
            p.Fill();
            p.Ellipse({c.x - u * 0.3f, c.y - u * 0.72f}, {u * 0.3f, u * 0.18f});
            p.Ellipse({c.x + u * 0.3f, c.y - u * 0.72f}, {u * 0.3f, u * 0.18f});
            p.SetColor(Darker(kGold, 0.2f));
            p.Stroke(line * 0.6f);
            break;
        }
        case Kind::Lock: {
            // The shackle is drawn first and ends 0.1 below the top of the body, which then covers
            // its ends, so no gap shows between them.
            p.MoveTo({c.x - u * 0.45f, c.y});
            p.LineTo({c.x - u * 0.45f, c.y - u * 0.35f});
            p.CurveTo({c.x - u * 0.45f, c.y - u * 0.95f}, {c.x + u * 0.45f, c.y - u * 0.95f},
                      {c.x + u * 0.45f, c.y - u * 0.35f});
            p.LineTo({c.x + u * 0.45f, c.y});
            p.SetColor(Color(0.75f, 0.76f, 0.8f));
            p.Stroke(line * 1.2f);
            p.RoundedRectangle({{c.x - u * 0.7f, c.y - u * 0.1f}, {u * 1.4f, u * 1.0f}}, u * 0.15f);
            p.SetColor(kGold);
            p.FillKeepingPath();
            p.SetColor(Darker(kGold, 0.5f));
            p.Stroke(line * 0.4f);
            p.Circle({c.x, c.y + u * 0.35f}, u * 0.14f);
            p.SetColor(Darker(kGold, 0.6f));
            p.Fill();
            break;
        }
        case Kind::Check: {
            badge(r.colour.value_or(Color::FromBytes(46, 190, 100)));
            p.MoveTo({c.x - u * 0.45f, c.y});
            p.LineTo({c.x - u * 0.1f, c.y + u * 0.38f});
            p.LineTo({c.x + u * 0.5f, c.y - u * 0.35f});
            p.SetColor(Color::White());
            p.Stroke(line * 1.4f);
            break;
        }
        case Kind::Close: {
            badge(r.colour.value_or(Color::FromBytes(240, 68, 82)));
            p.MoveTo({c.x - u * 0.4f, c.y - u * 0.4f});
            p.LineTo({c.x + u * 0.4f, c.y + u * 0.4f});
            p.MoveTo({c.x + u * 0.4f, c.y - u * 0.4f});
            p.LineTo({c.x - u * 0.4f, c.y + u * 0.4f});
            p.SetColor(Color::White());
            p.Stroke(line * 1.4f);
            break;
        }
        case Kind::Arrow: {
            badge(r.colour.value_or(Color::FromBytes(58, 124, 255)));
            // The word that set the kind decides the direction: "next" points right, "arrow" and
            // "back" point left. `d` mirrors the x values: with 1 the tip is at -0.3 and the ends
            // at 0.15, with -1 the signs are swapped.
            const bool back = r.kindWord != "next";
            const float d = back ? 1.f : -1.f;
            p.MoveTo({c.x + d * u * 0.15f, c.y - u * 0.45f});
            p.LineTo({c.x - d * u * 0.3f, c.y});
            p.LineTo({c.x + d * u * 0.15f, c.y + u * 0.45f});
            p.SetColor(Color::White());
            p.Stroke(line * 1.4f);
            break;
        }
        case Kind::Gear: {
            badge(r.colour.value_or(Color::FromBytes(120, 120, 150)));
            // A star of eight points passes for the teeth of a gear because its inner radius,
            // 0.52, is close to the outer 0.7.
            p.Star(c, u * 0.7f, u * 0.52f, 8);
            p.SetColor(Color::White());
            p.Fill();
            p.Circle(c, u * 0.22f);
            p.SetColor(Color::FromBytes(120, 120, 150));
            p.Fill();
            break;
        }
        case Kind::Mail: {
            p.RoundedRectangle({{c.x - u * 0.9f, c.y - u * 0.6f}, {u * 1.8f, u * 1.2f}}, u * 0.12f);
            p.SetColor(Color::White());
            p.FillKeepingPath();
            p.SetColor(Color::FromBytes(58, 124, 255));
            p.Stroke(line * 0.6f);
            // The flap is stroked in the blue still set for the border, so a colour change between
            // the two strokes would show here.
            p.MoveTo({c.x - u * 0.85f, c.y - u * 0.5f});
            p.LineTo({c.x, c.y + u * 0.1f});
            p.LineTo({c.x + u * 0.85f, c.y - u * 0.5f});
            p.Stroke(line * 0.6f);
            break;
        }
        case Kind::Person: {
            badge(r.colour.value_or(Color::FromBytes(142, 84, 233)));
            p.Circle({c.x, c.y - u * 0.25f}, u * 0.3f);
            p.SetColor(Color::White());
            p.Fill();
            p.MoveTo({c.x - u * 0.6f, c.y + u * 0.7f});
            p.CurveTo({c.x - u * 0.55f, c.y + u * 0.05f}, {c.x + u * 0.55f, c.y + u * 0.05f},
                      {c.x + u * 0.6f, c.y + u * 0.7f});
            p.ClosePath();
            p.Fill();
            break;
        }
        case Kind::Podium: {
            // The entries run from left to right, with the tallest column, in gold, in the middle.
            // Each rectangle starts at the base line less its own height, so all three stand on
            // the same line, 0.8 u below the centre. A step of 0.6 u and a width of 0.58 u leave a
            // narrow gap between them.
            const float heights[] = {0.8f, 1.3f, 0.55f};
            const Color colours[] = {Color(0.8f, 0.82f, 0.88f), kGold, Color::FromBytes(220, 140, 80)};
            for (int i = 0; i < 3; ++i) {
                const float x = c.x + (static_cast<float>(i) - 1.5f) * u * 0.6f;
                const float h = heights[i] * u * 0.75f;
                p.RoundedRectangle({{x, c.y + u * 0.8f - h}, {u * 0.58f, h}}, u * 0.06f);
                p.SetColor(colours[i]);
                p.Fill();
            }
            p.SetColor(Color::White());
            p.Star({c.x, c.y - u * 0.45f}, u * 0.3f, u * 0.13f, 5);
            p.Fill();
            break;
        }
        case Kind::Spinner: {
            // The dots are 30 degrees apart and run clockwise from the top, since x takes the sine
            // and y the negative cosine. Their alpha rises from 0.25 to 1, so a picture turned
            // clockwise has its brightest dot in front and a fading tail behind it.
            for (int i = 0; i < 12; ++i) {
                const float angle = static_cast<float>(i) * kPi / 6;
                p.Circle({c.x + std::sin(angle) * u * 0.75f, c.y - std::cos(angle) * u * 0.75f}, u * 0.12f);
                p.SetColor(Color(1, 1, 1, 0.25f + 0.75f * static_cast<float>(i) / 11));
                p.Fill();
            }
            break;
        }
        default:
            // A kind added to the enum without a drawing of its own would end here, by way of the
            // default branch in Draw, and show as an empty badge.
            badge(base);
            break;
    }
}

void Tile(Painter& p, const Reading& r, std::string_view name) {
    const Vector2 s = p.size();
    const Color base = r.colour.value_or(kPalette[r.hash % kPalette.size()]);
    const float radius = std::min(s.x, s.y) * 0.18f;
    const Stop stops[] = {{0, Lighter(base, 0.3f)}, {1, Darker(base, 0.2f)}};
    p.SetLinearGradient({0, 0}, {0, s.y}, stops);
    p.RoundedRectangle({{0, 0}, s}, radius);
    p.Fill();
    std::string initials;
    // Takes the initials of the first two words: "daily_bonus" gives "DB". A name without letters
    // or digits yields no words, and the tile shows "?".
    for (const std::string& word : GameArtwork::Words(name)) {
        if (initials.size() < 2 && std::isalnum(static_cast<unsigned char>(word[0]))) {
            initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
        }
    }
    Lettering(p, initials.empty() ? "?" : initials, {{s.x * 0.15f, s.y * 0.2f}, {s.x * 0.7f, s.y * 0.6f}},
              Color::White(), Darker(base, 0.5f));
}

}  // namespace

// Cuts at characters that are neither letters nor digits, where a capital follows a small letter,
// and where letters and digits meet, then lowers each piece: "crd_GoldRush2" gives crd, gold, rush
// and 2. A run of capitals is not cut, so "USDCoin" gives usdcoin. No returned word is empty, and
// callers read the first character of a word without a check.
std::vector<std::string> GameArtwork::Words(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            words.push_back(std::move(current));
            // A string that was moved from has an unspecified value, so it is cleared before the
            // next word is collected in it.
            current.clear();
        }
    };
    char previous = 0;
    for (char c : name) {
        // The character functions need the value of an unsigned char; passing a negative char, as
        // from a byte above 127, is undefined behaviour.
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte)) {
            flush();
            previous = 0;
            continue;
        }
        const bool upper = std::isupper(byte) != 0;
        const bool digit = std::isdigit(byte) != 0;
        const bool previousLower = previous && std::islower(static_cast<unsigned char>(previous));
        const bool previousDigit = previous && std::isdigit(static_cast<unsigned char>(previous));
        if ((upper && previousLower) || (digit != previousDigit && previous)) {
            flush();
        }
        current.push_back(static_cast<char>(std::tolower(byte)));
        // Keeps the character in its original case, which the capital test on the next one needs;
        // only the copy in `current` is lowered.
        previous = c;
    }
    flush();
    return words;
}

void GameArtwork::Draw(Painter& p, std::string_view name, const KnownNames& known,
                       std::optional<Color> colour) {
    Reading r = Read(name, known);
    // A colour from the caller replaces one read from the name. It is set before the test below,
    // so that the tile with initials uses it too.
    if (colour) {
        r.colour = colour;
    }
    if (!r.known) {
        Tile(p, r, name);
        return;
    }
    switch (r.kind) {
        case Kind::Background:
            Background(p, r);
            break;
        case Kind::Button:
            Button(p);
            break;
        case Kind::Frame:
            // A frame gets the colour but not the hash, so one without a colour has the plain grey
            // edge and not a palette colour.
            Frame(p, r.colour);
            break;
        case Kind::Ribbon:
            Ribbon(p);
            break;
        case Kind::Coin:
            Coin(p, r);
            break;
        case Kind::Currency:
            Currency(p, r, name);
            break;
        case Kind::CardCover:
            CardCover(p, r);
            break;
        case Kind::GiftCard:
            GiftCardFace(p, r);
            break;
        case Kind::Title:
            Title(p, r);
            break;
        case Kind::Symbol: {
            // The symbol's box is a square even when the picture is not, and leaves 4 percent of
            // the shorter side free at each end.
            const float side = std::min(p.width(), p.height()) * 0.92f;
            const Vector2 c = p.center();
            if (r.glowing) {
                Glow(p, c, side * 0.55f, Color::FromBytes(255, 236, 140));
            }
            DrawSymbol(p, SymbolFor(r), {{c.x - side / 2, c.y - side / 2}, {side, side}});
            break;
        }
        case Kind::Bar:
            p.SetColor(Color::White());
            // A radius of half the shorter side rounds the ends completely. Drawn in white, the
            // bar leaves its colour to the image that shows it.
            p.RoundedRectangle({{0, 0}, p.size()}, std::min(p.width(), p.height()) * 0.5f);
            p.Fill();
            break;
        case Kind::Circle:
            p.SetColor(Color::White());
            p.Circle(p.center(), std::min(p.width(), p.height()) * 0.5f);
            p.Fill();
            break;
        case Kind::Glow:
            Glow(p, p.center(), std::min(p.width(), p.height()) * 0.5f, Color::White());
            break;
        case Kind::Shadow: {
            const Stop stops[] = {{0, Color(0, 0, 0, 0.5f)}, {1, Color(0, 0, 0, 0)}};
            p.SetRadialGradient(p.center(), std::min(p.width(), p.height()) * 0.5f, stops);
            // Covers the whole picture and not just a circle; the gradient is fully transparent at
            // its outer stop, so only the round shadow shows.
            p.Paint();
            break;
        }
        case Kind::Plain:
            p.SetColor(Color::White());
            p.Paint();
            break;
        // The remaining kinds are icons, which Icon tells apart with a switch of its own.
        default:
            Icon(p, r.kind, r);
            break;
    }
}

// Builds the table that leads from a glued name back to the shown one: "Cherry Rush" is stored
// under "cherryrush", the form in which Read meets it as a single word. A name without letters or
// digits gives no key and is left out.
GameArtwork::KnownNames GameArtwork::Glued(const std::vector<std::string>& shownNames) {
    KnownNames known;
    for (const std::string& shown : shownNames) {
        std::string glued;
        for (const std::string& word : Words(shown)) {
            glued += word;
        }
        if (!glued.empty()) {
            known.emplace(std::move(glued), shown);
        }
    }
    return known;
}

void GameArtwork::AddCard(platform::render::ArtworkCatalog& catalog, const std::vector<std::string>& pictures,
                          const std::string& shownName, Color colour) {
    for (const std::string& picture : pictures) {
        // An empty entry is skipped, so the list may have gaps without a drawing being registered
        // under an empty name.
        if (picture.empty()) {
            continue;
        }
        // The lambda holds its own copies of the name table and the colour, so it stays usable
        // after the arguments are gone. The table has just this card's name, so its pictures
        // recognise no other card in a caption.
        catalog.AddDrawing(picture,
                           [known = Glued({shownName}), colour](Painter& painter, std::string_view name) {
                               Draw(painter, name, known, colour);
                           });
    }
}

// Passes no colour, so these pictures take theirs from the name, the hash or the drawing's
// default. The table of names is built once, from the list given now; names added to that list
// later are not seen.
void GameArtwork::AddTo(platform::render::ArtworkCatalog& catalog,
                        const std::vector<std::string>& shownNames) {
    catalog.SetFallback(
        [known = Glued(shownNames)](Painter& painter, std::string_view name) { Draw(painter, name, known); });
}

}  // namespace scenes
