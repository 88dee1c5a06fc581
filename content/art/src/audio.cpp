#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace art {

static FILE* openout(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::cerr << "cannot write " << file << "\n";
    std::exit(1);
  }
  return f;
}

// The packets also go through libvorbis's decoder as they leave the encoder, so the samples handed
// back are the ones a player decodes from the file, its end cut at the last granule position.
std::string encodeogg(const std::vector<float>& s, int channels, int rate, float quality,
                      std::vector<int16_t>* decoded) {
  std::string bytes;
  auto page = [&](const ogg_page& og) {
    bytes.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
    bytes.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
  };
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality)) {
    std::cerr << "vorbis encoder set-up failed\n";
    std::exit(1);
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Quillmere Mahjong");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x51554D4A);  // a fixed serial keeps the files identical between builds
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) page(og);

  vorbis_info di;
  vorbis_comment dc;
  vorbis_dsp_state dd;
  vorbis_block db;
  if (decoded) {
    decoded->clear();
    vorbis_info_init(&di);
    vorbis_comment_init(&dc);
    for (ogg_packet* h : {&h1, &h2, &h3}) vorbis_synthesis_headerin(&di, &dc, h);
    vorbis_synthesis_init(&dd, &di);
    vorbis_block_init(&dd, &db);
  }
  auto decode = [&](ogg_packet& op) {
    if (!decoded || vorbis_synthesis(&db, &op) != 0) return;
    vorbis_synthesis_blockin(&dd, &db);
    float** pcm;
    for (int n; (n = vorbis_synthesis_pcmout(&dd, &pcm)) > 0; vorbis_synthesis_read(&dd, n))
      for (int i = 0; i < n; i++)
        for (int c = 0; c < channels; c++)
          decoded->push_back(int16_t(std::clamp(long(std::lrint(pcm[c][i] * 32768.0f)), -32768L, 32767L)));
  };

  size_t frames = s.size() / size_t(channels), pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min<size_t>(1024, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; i++)
        for (int c = 0; c < channels; c++)
          buf[c][i] = std::clamp(s[(pos + i) * size_t(channels) + size_t(c)], -1.0f, 1.0f);
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        decode(op);
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  if (decoded) {
    vorbis_block_clear(&db);
    vorbis_dsp_clear(&dd);
    vorbis_comment_clear(&dc);
    vorbis_info_clear(&di);
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return bytes;
}

void writeogg(const std::string& file, const std::vector<float>& s, int channels, int rate, float quality) {
  writebytes(file, encodeogg(s, channels, rate, quality));
}

void writebytes(const std::string& file, const std::string& bytes) {
  FILE* f = openout(file);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void writewav(const std::string& file, const std::vector<float>& s, int channels, int rate) {
  FILE* f = openout(file);
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(v & 255), b.push_back((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
  };
  uint32_t data = uint32_t(s.size() * 2);
  tag("RIFF"), u32(36 + data), tag("WAVE");
  tag("fmt "), u32(16), u16(1), u16(channels), u32(rate), u32(rate * channels * 2), u16(channels * 2), u16(16);
  tag("data"), u32(data);
  for (float v : s) {
    int x = int(std::clamp(v, -1.0f, 1.0f) * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
    u16(uint16_t(int16_t(x)));
  }
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

}  // namespace art
