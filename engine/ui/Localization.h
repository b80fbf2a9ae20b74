#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Ui {

struct LanguageInfo {
    std::string Name;  // shown in the language list ("English")
    std::string Code;  // with its regional variant ("en-US")
    bool RightToLeft = false;
};

// The game's translations: one table of terms per language, a current language, and the list of
// enabled languages in the order the settings list shows them. Texts are composite formats ("{0}").
//
// Content layout: `Localization/Languages.json` lists the enabled languages
// ({"Languages": [{"Name", "Code", "RightToLeft"?}]}, the first is the default) and
// `Localization/<Code>.json` holds that language's terms as one flat object of term -> text.
class Localization {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;
    using RightToLeftFixer = std::function<std::string(std::string_view)>;

    Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;
    ~Localization();

    // The instance the UI's localized texts read; set by whoever owns the game's localization.
    static Localization* Current() { return _current; }
    static void SetCurrent(Localization* localization) { _current = localization; }

    // Reads Languages.json and every listed table from `directory`. Shipped content: a missing or
    // malformed file throws with the "[Localization]" prefix. The first language becomes current.
    void LoadFromDirectory(const std::filesystem::path& directory);
    // Adds (or replaces) one language and its terms; the first added becomes current.
    void AddLanguage(LanguageInfo info, std::map<std::string, std::string, std::less<>> terms);
    // Adds or replaces single terms of a loaded language (content of other areas, tests).
    void SetTerm(std::string_view code, std::string_view term, std::string text);

    const std::vector<LanguageInfo>& Languages() const { return _languages; }
    std::vector<std::string> EnabledLanguageNames() const;
    std::vector<std::string> EnabledLanguageCodes() const;

    // Makes a language current by its name and code (the settings list passes both); false and a
    // warning when no enabled language has that code. Listeners hear of every change.
    bool SetCurrentLanguage(std::string_view name, std::string_view code);
    bool SetCurrentLanguageByCode(std::string_view code);
    const std::string& CurrentLanguage() const;
    const std::string& CurrentLanguageCode() const;
    bool CurrentIsRightToLeft() const;

    [[nodiscard]] bool HasTerm(std::string_view term) const;
    // The text of a term in the current language, else in the default language, else nullopt.
    [[nodiscard]] std::optional<std::string> TryTranslate(std::string_view term) const;
    // As TryTranslate, returning the term itself when no table has it (logged once per term). With
    // `fixRightToLeft` the right-to-left fixer runs on texts of a right-to-left language.
    std::string Translate(std::string_view term, bool fixRightToLeft = true) const;
    // Translates and fills "{0}", "{1}", ... with `args` (composite format, "{{" and "}}" escape).
    std::string Translate(std::string_view term, std::span<const std::string> args, bool fixRightToLeft = true) const;
    std::string Translate(std::string_view term, std::initializer_list<std::string> args, bool fixRightToLeft = true) const
    {
        return Translate(term, std::span<const std::string>(args.begin(), args.size()), fixRightToLeft);
    }

    // The composite formatter on its own. Tolerant: a brace that opens no valid item stays literal,
    // an item without an argument stays as written (and is logged).
    static std::string Format(std::string_view format, std::span<const std::string> args);
    static std::string Format(std::string_view format, std::initializer_list<std::string> args)
    {
        return Format(format, std::span<const std::string>(args.begin(), args.size()));
    }

    // The hook that shapes right-to-left texts for display; none installed leaves them as they are.
    void SetRightToLeftFixer(RightToLeftFixer fixer) { _rtlFixer = std::move(fixer); }
    std::string FixRightToLeft(std::string_view text) const;
    // A plain fixer: reverses the order of UTF-8 code points (enough for scripts without shaping).
    static std::string ReverseCodePoints(std::string_view text);

    ListenerId AddLanguageChangedListener(Listener listener);
    void RemoveLanguageChangedListener(ListenerId id);

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    static inline Localization* _current = nullptr;

    std::vector<LanguageInfo> _languages;
    std::vector<Table> _tables;
    std::size_t _currentIndex = 0;
    RightToLeftFixer _rtlFixer;
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _nextListener = 1;
    mutable std::set<std::string, std::less<>> _reportedMissing;

    std::optional<std::size_t> IndexOfCode(std::string_view code) const;
    void NotifyChanged();
};

} // namespace Engine::Ui
