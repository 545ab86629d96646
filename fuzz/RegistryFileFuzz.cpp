// The registry file reader of the Linux backend: any file is either read or
// refused with RegistryError, and what was read, written out and read again
// is the same.
#include "FuzzSupport.h"

#include "platform/RegistryError.h"
#include "platform/posix/RegistryFile.h"

using platform::posix::RegistryFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content = fuzzsupport::asText(data, size);
    for (const auto root :
         {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine}) {
        RegistryFile file(root);
        try {
            file.parse(content);
        } catch (const platform::RegistryError&) {
            continue;
        }
        const std::string once = file.serialise();
        RegistryFile again(root);
        try {
            again.parse(once);
        } catch (const platform::RegistryError&) {
            fuzzsupport::violated("a registry file the backend wrote cannot be read again");
        }
        FUZZ_CHECK(again.serialise() == once);

        // The lookups the backend makes, with the input's first line as a key path.
        const std::string path = fuzzsupport::lines(content).front();
        const bool existed = file.exists(path);
        RegistryFile::Key& key = file.ensure(path);
        FUZZ_CHECK(file.exists(path));
        FUZZ_CHECK(file.find(path) == &key);
        (void)existed;
        (void)RegistryFile::findValue(key, path);
    }
    return 0;
}
