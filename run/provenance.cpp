#include "run/provenance.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/crosschecks.h"
#include "run/citations.h"
#include "run/csvexport.h"
#include "run/deviationtext.h"
#include "run/modelsdtext.h"
#include "run/reportfile.h"
#include "run/targettext.h"

using Json = nlohmann::ordered_json;

InputIdentity identify(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, std::string("cannot be read to take its SHA-256: ") + std::strerror(errno));
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    std::array<char, 1 << 16> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)
        EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw FileError(path, std::string("cannot be read to take its SHA-256: ") + std::strerror(errno));
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &length);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return {path, text};
}

namespace {

Json optional(const std::optional<double>& value) { return value ? Json(*value) : Json(); }

Json options(const RunSettings& settings, bool models) {
    Json o;
    o["target"] = settings.target ? Json(describetarget(*settings.target)) : Json();
    o["empirical_models"] = models;
    const TableOptions& given = settings.table.options;
    o["pressure_kbar_where_none"] = optional(given.pressure);
    o["temperature_C_where_none"] = optional(given.temperature);
    o["Fe3_FeTot_where_none"] = optional(given.fe3);
    o["sheet"] = settings.table.sheet.empty() ? Json() : Json(settings.table.sheet);
    if (settings.montecarlo) {
        const quorvex::MonteCarlo& mc = *settings.montecarlo;
        o["draws"] = mc.draws;
        o["seed"] = mc.seed;
        o["sd_oxides"] = describedeviation(mc.oxides);
        o["sd_fe3"] = describedeviation(mc.fe3);
        o["sd_p"] = describedeviation(mc.P);
        o["sd_t"] = describedeviation(mc.T);
        o["model_sd"] = describemodelsd(mc.modelsd);
        o["model_sd_values"] = listmodelsd(mc.modelsd);
    } else {
        o["draws"] = 0;
    }
    if (settings.path) {
        const quorvex::PathSettings& path = *settings.path;
        Json points = Json::array();
        for (const quorvex::PathPoint& p : path.points) points.push_back({{"P_kbar", p.P}, {"T_C", p.celsius}});
        o["path"] = {{"mode", path.mode == quorvex::PathMode::closed ? "closed" : "buffered"},
                     {"held", path.mode == quorvex::PathMode::closed ? Json("Fe3_FeTot")
                                                                    : Json(describetarget(path.target))},
                     {"points", points}};
    }
    return o;
}

}  // namespace

std::string provenancejson(const RunSettings& settings, bool models, const std::vector<InputIdentity>& inputs,
                           std::string_view table) {
    Json j;
    j["program"] = "Quorvex";
    j["version"] = QUORVEX_VERSION;
    j["table"] = table;
    Json files = Json::array();
    for (const InputIdentity& input : inputs) files.push_back({{"file", input.file}, {"sha256", input.sha256}});
    j["inputs"] = files;
    j["model"] = {{"name", "thermodynamic model of silicate melts"}, {"reference", modelcitation()}};
    Json buffers = Json::array();
    buffers.push_back({{"name", "QFM, NNO, CCO (the model's own)"}, {"reference", modelcitation()}});
    for (const quorvex::BufferInfo& b : quorvex::buffers())
        buffers.push_back({{"name", b.display}, {"column", "d" + quorvex::bufferlabel(b.buffer)},
                           {"reference", buffercitation(b.buffer)}});
    j["buffers"] = buffers;
    Json empirical = Json::array();
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels())
        empirical.push_back({{"name", m.display}, {"column", "logfO2_" + std::string(m.name)},
                             {"reference", empiricalcitation(m.name)}});
    j["empirical_models"] = empirical;
    j["options"] = options(settings, models);
    return j.dump(2) + "\n";
}

std::string provenancename(const std::string& csvpath) { return withextension(csvpath, ".csv", ".meta.json"); }

void writeprovenance(const std::string& csvpath, const RunSettings& settings, bool models,
                     const std::vector<InputIdentity>& inputs, std::string_view table) {
    OutputFile file(provenancename(csvpath));
    file.stream() << provenancejson(settings, models, inputs, table);
    file.close();
}
