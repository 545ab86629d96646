/*
 * Keeps registry keys in a map under root and folded path, with each key's values under their
 * folded names. Opened keys hold only the root and path and go back to the registry at each call,
 * so they see later changes. Interface calls run check first, so a failure set by failWith strikes
 * at once; the set-up methods and value skip it.
 */
#include "platform/fake/FakeRegistry.h"

#include "core/Text.h"

namespace platform::fake {

namespace {

// Drops one leading backslash and all trailing ones, then folds letter case, so "\Software\X\" and
// "software\x" meet at one map entry.
std::string normalise(const std::string& path)
{
    std::string p = path;
    if (!p.empty() && p.front() == '\\')
        p.erase(0, 1);
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    return core::foldAscii(p);
}

} // namespace

// Refers to the registry without owning it, so it must not outlive it. Whether it may write is
// fixed on opening; makeUnwritable does not reach keys already open.
class FakeRegistryKey : public RegistryKey
{
public:
    FakeRegistryKey(FakeRegistry& registry, RegistryRoot root, std::string path, bool writable)
        : m_registry(registry), m_root(root), m_path(std::move(path)), m_writable(writable)
    {
    }

    RegistryValueType valueType(const std::string& name) override
    {
        m_registry.check();
        const auto v = m_registry.value(m_root, m_path, name);
        // A missing value reads as None, which is what hasValue relies on.
        return v ? v->type : RegistryValueType::None;
    }

    std::string readString(const std::string& name) override
    {
        m_registry.check();
        const auto v = m_registry.value(m_root, m_path, name);
        // A missing value throws the same error as one of another type.
        if (!v ||
            (v->type != RegistryValueType::String && v->type != RegistryValueType::ExpandString))
            throw RegistryError::wrongType(name);
        return v->text;
    }

    std::int32_t readInteger(const std::string& name) override
    {
        m_registry.check();
        const auto v = m_registry.value(m_root, m_path, name);
        if (!v || v->type != RegistryValueType::DWord)
            throw RegistryError::wrongType(name);
        return v->number;
    }

    void writeString(const std::string& name, const std::string& text) override
    {
        m_registry.check();
        if (!m_writable)
            throw RegistryError("Sleutel is niet geopend om te schrijven");
        m_registry.setString(m_root, m_path, name, text);
        // Counted here and not in setString, so that values put in by a test's set-up do not count
        // as writes.
        ++m_registry.m_writes;
    }

private:
    FakeRegistry& m_registry;
    RegistryRoot m_root;
    std::string m_path;
    bool m_writable;
};

void FakeRegistry::check() const
{
    if (m_failure)
        throw RegistryError(*m_failure);
}

FakeRegistry::Key* FakeRegistry::find(RegistryRoot root, const std::string& path)
{
    // The root itself has an entry only if one was made for the empty path, so callers must treat
    // that path separately.
    const auto it = m_keys.find(Id{root, normalise(path)});
    return it == m_keys.end() ? nullptr : &it->second;
}

FakeRegistry::Key& FakeRegistry::ensure(RegistryRoot root, const std::string& path)
{
    const std::string p = normalise(path);
    // Makes the parents from the top down: for "a\b\c" first "a", then "a\b", and the last line
    // adds the key itself. Keys already there keep their values and flags.
    for (std::size_t cut = p.find('\\'); cut != std::string::npos; cut = p.find('\\', cut + 1))
        m_keys.try_emplace(Id{root, p.substr(0, cut)});
    return m_keys[Id{root, p}];
}

bool FakeRegistry::keyExists(RegistryRoot root, const std::string& path, std::uint32_t)
{
    check();
    // The empty path is the root, which exists even without an entry. The access asked plays no
    // part.
    return normalise(path).empty() || find(root, path) != nullptr;
}

std::unique_ptr<RegistryKey> FakeRegistry::openKey(RegistryRoot root, const std::string& path,
                                                   std::uint32_t access)
{
    check();
    Key* key = find(root, path);
    // A null key passes only for the root, which the flag test below must then allow for.
    if (!key && !normalise(path).empty())
        return nullptr;
    const bool write = registry_access::asksWrite(access);
    // An unreadable key refuses every access, an unwritable one only access that asks to write.
    if (key && ((write && key->unwritable) || key->unreadable))
        return nullptr;
    return std::make_unique<FakeRegistryKey>(*this, root, normalise(path), write);
}

std::unique_ptr<RegistryKey> FakeRegistry::createKey(RegistryRoot root, const std::string& path,
                                                     std::uint32_t)
{
    check();
    // Only the key's own flag is looked at; an unwritable parent does not stop a new key below it.
    if (Key* key = find(root, path); key && key->unwritable)
        return nullptr;
    ensure(root, path);
    // Writable whatever mask was passed, as creating implies writing.
    return std::make_unique<FakeRegistryKey>(*this, root, normalise(path), true);
}

void FakeRegistry::addKey(RegistryRoot root, const std::string& path)
{
    ensure(root, path);
}

void FakeRegistry::setString(RegistryRoot root, const std::string& path, const std::string& name,
                             const std::string& text, bool expandable)
{
    Value v;
    v.type = expandable ? RegistryValueType::ExpandString : RegistryValueType::String;
    v.text = text;
    // The folded name finds the value, while the pair keeps the spelling last used. Any older
    // value goes, whatever its type.
    ensure(root, path).values[core::foldAscii(name)] = {name, v};
}

void FakeRegistry::setInteger(RegistryRoot root, const std::string& path, const std::string& name,
                              std::int32_t number)
{
    Value v;
    v.type = RegistryValueType::DWord;
    v.number = number;
    ensure(root, path).values[core::foldAscii(name)] = {name, v};
}

void FakeRegistry::setBinary(RegistryRoot root, const std::string& path, const std::string& name)
{
    Value v;
    // Only the type is kept, enough for the typed reads to refuse it.
    v.type = RegistryValueType::Other;
    ensure(root, path).values[core::foldAscii(name)] = {name, v};
}

void FakeRegistry::makeUnreadable(RegistryRoot root, const std::string& path)
{
    // Makes the key if needed, so a test may mark it before adding values.
    ensure(root, path).unreadable = true;
}

void FakeRegistry::makeUnwritable(RegistryRoot root, const std::string& path)
{
    ensure(root, path).unwritable = true;
}

// Hands out a copy and skips check, so a test can still look at values after failWith.
std::optional<FakeRegistry::Value> FakeRegistry::value(RegistryRoot root, const std::string& path,
                                                       const std::string& name) const
{
    const auto it = m_keys.find(Id{root, normalise(path)});
    if (it == m_keys.end())
        return std::nullopt;
    const auto v = it->second.values.find(core::foldAscii(name));
    if (v == it->second.values.end())
        return std::nullopt;
    return v->second.second;
}

} // namespace platform::fake
