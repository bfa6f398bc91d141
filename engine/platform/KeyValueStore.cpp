/*
 * Answers reads from the map entries_ and carries changes to the file in batches. A setter or
 * DeleteKey updates entries_ and calls MarkChanged, which notes only the key; CommitPending or
 * Save then has the file look up each noted key's current value, so several writes to one key cost
 * one row. The noted keys are cleared only after a successful commit, which is what makes a failed
 * one repeatable. Without a file no key is noted.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/core/Log.h"

#include <string>

namespace engine {
namespace {

// A stored text as it may appear in a log line: one line, bounded, no control characters.
std::string PrintableExcerpt(std::string_view text) {
    // Counted in bytes: a text of 45 shows its first 40 and "...", one of exactly 40 is shown
    // whole.
    constexpr std::size_t kMaxChars = 40;
    std::string shown;
    for (const char c : text.substr(0, kMaxChars)) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and turn into '?'
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte != 0x7f ? c : '?';
    }
    if (text.size() > kMaxChars) shown += "...";
    return shown;
}

}  // namespace

// Open fills entries_ and unreadable_, so both must be declared before file_ in the class.
KeyValueStore::KeyValueStore(const std::filesystem::path& filePath, std::chrono::milliseconds busyTimeout)
    : filePath_(filePath),
      changedKeys_(&changedKeyMemory_),
      file_(KeyValueStoreFile::Open(filePath, busyTimeout, entries_, unreadable_)) {}

// Waits for a lock up to the busy timeout, as there is no later commit to retry in. It does not
// sync to disk.
KeyValueStore::~KeyValueStore() {
    if (file_ == nullptr || changedKeys_.empty()) return;
    if (!file_->Commit(changedKeys_, entries_, BusyWait::UpToTimeout)) {
        // Said even when the failure was logged already: these writes are lost from here on.
        Log::Warning("store: closing " + filePath_.string() + " with " + std::to_string(changedKeys_.size()) +
                     " changed keys that could not be written; they are lost");
    }
}

// A key whose stored value could not be loaded counts as absent, since it is only in unreadable_.
bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        if (unreadable_.empty()) return defaultValue;
        // A stored 3000000000 exceeds the 32-bit range, so opening left it out of entries_; it is
        // found here, logged, and the default returned.
        const auto left = unreadable_.find(key);
        if (left != unreadable_.end()) LogUnreadableOnce(key, left->second, defaultValue);
        return defaultValue;
    }
    if (const auto* number = std::get_if<std::int32_t>(&entry->second)) return *number;
    // "-5" stored as a text stays a text: guessing at it would hide whatever wrote it so.
    LogUnreadableOnce(key, "the text '" + PrintableExcerpt(std::get<std::string>(entry->second)) + "'", defaultValue);
    return defaultValue;
}

void KeyValueStore::LogUnreadableOnce(std::string_view key, const std::string& what, std::int32_t defaultValue) const {
    if (loggedUnreadableKeys_.find(key) != loggedUnreadableKeys_.end()) return;
    // Keys are not taken out again, so a key is logged once per session even if it is rewritten in
    // between.
    loggedUnreadableKeys_.emplace(key);
    Log::Warning("store: " + PrintableExcerpt(key) + " holds " + what + " where a 32-bit integer is read; using " +
                 std::to_string(defaultValue) + " until it is written again");
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        entries_.emplace(std::string(key), value);
    } else {
        const auto* number = std::get_if<std::int32_t>(&entry->second);
        // A text "5" is not equal to the number 5: the null pointer lets the write through and the
        // kind changes.
        if (number != nullptr && *number == value) return;  // unchanged: nothing to commit
        entry->second = value;
    }
    MarkChanged(key);
}

// Unlike GetInt, returns the default without logging when the key holds a number.
std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return std::string(defaultValue);
    const auto* text = std::get_if<std::string>(&entry->second);
    return text != nullptr ? *text : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        entries_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&entry->second)) {
        if (*text == value) return;  // unchanged: nothing to commit
        text->assign(value);         // reuses the text's buffer
    } else {
        entry->second = std::string(value);
    }
    MarkChanged(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return;
    entries_.erase(entry);
    // Marked after the erase: a changed key missing from entries_ is how Commit knows to delete
    // the row.
    MarkChanged(key);
}

void KeyValueStore::MarkChanged(std::string_view key) {
    if (!unreadable_.empty()) {
        const auto left = unreadable_.find(key);
        if (left != unreadable_.end()) unreadable_.erase(left);  // the new value replaces it in the file
    }
    if (file_ == nullptr) return;  // in-memory session: there is nothing to commit to
    // Looked up first because emplace may allocate a node even for a key that is already there.
    if (changedKeys_.find(key) == changedKeys_.end()) changedKeys_.emplace(key);
}

void KeyValueStore::CommitPending() {
    if (changedKeys_.empty()) return;
    // file_ needs no null check: MarkChanged adds no key without a file, so the set would be
    // empty.
    if (file_->Commit(changedKeys_, entries_, BusyWait::None)) {
        changedKeys_.clear();
        ++writtenCount_;
    }
}

bool KeyValueStore::Save() {
    if (file_ == nullptr) return false;
    if (!changedKeys_.empty()) {
        if (!file_->Commit(changedKeys_, entries_, BusyWait::UpToTimeout)) return false;
        changedKeys_.clear();
        // Counted before the sync, because the commit has reached the file even if syncing fails.
        // A full Save with pending keys thus adds 2, one without adds 1.
        ++writtenCount_;
    }
    // Runs even with nothing pending, since earlier frame commits were not synced.
    if (!file_->SyncToDisk()) return false;
    ++writtenCount_;
    return true;
}

}  // namespace engine
