// The voice on Windows: the system's voices through SAPI, a Chinese (Simplified) one where one is
// installed.
#include "speaker.h"

#include <windows.h>

#include <sapi.h>

#include <string>

namespace tavrin {

namespace {

// The registry category of the voices, and the language of Chinese (PRC) voices.
constexpr wchar_t kVoices[] = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices";
constexpr wchar_t kChinese[] = L"Language=804";

// Gives back a COM reference if one is held and nulls the pointer, so it is harmless on objects
// that were never obtained and on a second call.
template <class T> void Release(T*& object) {
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

class SapiSpeaker final : public Speaker {
public:
    SapiSpeaker() {
        // Whether this object's COM initialisation succeeded; the destructor calls CoUninitialize
        // only in that case, keeping the two calls balanced.
        com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                    reinterpret_cast<void**>(&voice_)))) {
            // A null voice makes missing() report that no voice exists, so say() does nothing.
            voice_ = nullptr;
            return;
        }
        ISpObjectTokenCategory* category = nullptr;
        IEnumSpObjectTokens* tokens = nullptr;
        ISpObjectToken* token = nullptr;
        ULONG count = 0;
        // Each step runs only if the one before succeeded; chinese_ is set only when a token with
        // the language attribute was found and set as the voice, otherwise the default voice stays
        // and missing() asks for a Chinese one.
        if (SUCCEEDED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                       IID_ISpObjectTokenCategory,
                                       reinterpret_cast<void**>(&category))) &&
            SUCCEEDED(category->SetId(kVoices, FALSE)) &&
            SUCCEEDED(category->EnumTokens(kChinese, nullptr, &tokens)) &&
            SUCCEEDED(tokens->GetCount(&count)) && count > 0 &&
            SUCCEEDED(tokens->Next(1, &token, nullptr)) && SUCCEEDED(voice_->SetVoice(token)))
            chinese_ = true;
        Release(token);
        Release(tokens);
        Release(category);
    }
    // The voice is released before COM is closed for the thread.
    ~SapiSpeaker() override {
        Release(voice_);
        if (com_)
            CoUninitialize();
    }

    QString missing() const override {
        if (voice_ == nullptr)
            return QStringLiteral("这台电脑没有可用的语音。");
        if (!chinese_)
            return QStringLiteral(
                "这台电脑没有中文语音：请在 Windows 设置的“语音”中添加“中文(简体)”语音。");
        return {};
    }

    void say(const QString& text) override {
        if (!missing().isEmpty())
            return;
        const std::wstring wide = text.toStdWString();
        // SPF_ASYNC returns at once, SPF_PURGEBEFORESPEAK cuts off queued speech, and
        // SPF_IS_NOT_XML reads the text literally.
        voice_->Speak(wide.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr);
    }

private:
    bool com_ = false;
    ISpVoice* voice_ = nullptr;
    bool chinese_ = false;
};

} // namespace

std::unique_ptr<Speaker> MakeSystemSpeaker() {
    return std::make_unique<SapiSpeaker>();
}

} // namespace tavrin
