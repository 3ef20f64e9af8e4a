/*
 * Writes one media file from pictures and PCM sound. Open builds the container from the settings,
 * adds a video and/or an audio stream, opens their encoders and writes the header. AddVideoFrame
 * converts each BGRA picture to the encoder's pixel format and queues it to an encoding thread
 * that encodes it and writes its packets. AddAudio gathers bytes into whole encoder frames and
 * encodes them on the caller's thread. `lock_` serialises the public calls and `muxLock_` the
 * muxer writes of both threads. The expected order is Open, the Add calls, CloseAudio for the
 * partial last frame, then Finish, which drains the encoders, writes the trailer, closes and
 * frees.
 */
#include "media_encoder.h"

#include <cstring>
#include <string>

#include "codec_library.h"
#include "codec_tables.h"
#include "win/codepage.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace qelo::codecs {
namespace {

// Bytes per frame for encoders without a fixed frame size (frame_size <= 1, as PCM): 16-bit stereo
// gives 10000 / 2 = 5000 samples, halved to 2500 by IsPcm16, which is 2500 * 4 = 10000 bytes.
constexpr int kPcmFrameBytes = 10000;
// 0.7 s in AV_TIME_BASE units (microseconds), that is 700000.
constexpr int kMaxMuxDelay = AV_TIME_BASE * 7 / 10;

// A named encoder wins when one is given and found; otherwise the default encoder for the codec id
// is used.
const AVCodec* FindEncoder(const EncoderChoice& choice) {
  if (choice.preferredEncoder)
    if (const AVCodec* named = avcodec_find_encoder_by_name(choice.preferredEncoder)) return named;
  return avcodec_find_encoder(choice.id);
}

// Any other value, 16 or 24 included, gives signed 16-bit.
AVSampleFormat SampleFormatForBits(int bitsPerSample) {
  return bitsPerSample == 8    ? AV_SAMPLE_FMT_U8
         : bitsPerSample == 32 ? AV_SAMPLE_FMT_S32
                               : AV_SAMPLE_FMT_S16;
}

// The wanted format when the encoder takes it, else the encoder's first.
AVPixelFormat ChoosePixelFormat(const AVCodec* encoder, AVPixelFormat wanted) {
  // An encoder that lists no formats gets the wanted one unchanged.
  if (!encoder->pix_fmts) return wanted;
  for (const AVPixelFormat* f = encoder->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == wanted) return wanted;
  return encoder->pix_fmts[0];
}

// Tries an exact match first, then a planar format whose packed form is the input (S16 input with
// an encoder that lists only S16P gives S16P), else the encoder's first format.
AVSampleFormat ChooseSampleFormat(const AVCodec* encoder, AVSampleFormat input) {
  if (!encoder->sample_fmts) return input;
  for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == input) return input;
  for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (av_get_packed_sample_fmt(*f) == input) return *f;
  return encoder->sample_fmts[0];
}

// The 16-bit PCM codecs, whose default frame of kPcmFrameBytes / channels samples is halved in
// OpenAudioEncoder.
bool IsPcm16(AVCodecID id) {
  return id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_S16BE ||
         id == AV_CODEC_ID_PCM_U16LE || id == AV_CODEC_ID_PCM_U16BE;
}

// H.264 profiles by the numbers the catalogue writes (0 and 1) or by the
// standard's profile_idc.
const char* H264ProfileName(int profile) {
  // nullptr leaves the encoder's own default profile.
  switch (profile) {
    case 0:
    case FF_PROFILE_H264_BASELINE: return "baseline";
    case 1:
    case FF_PROFILE_H264_MAIN: return "main";
    case FF_PROFILE_H264_HIGH: return "high";
    default: return nullptr;
  }
}

void ApplyVideoCodecOptions(AVCodecContext* c, const FormatSettings& s) {
  switch (c->codec_id) {
    case AV_CODEC_ID_MPEG2VIDEO:
      c->max_b_frames = 2;
      break;
    case AV_CODEC_ID_MPEG1VIDEO:
      c->mb_decision = FF_MB_DECISION_RD;
      break;
    case AV_CODEC_ID_H264:
      // The profile is a private option of the H.264 encoder, so it goes through priv_data; the
      // level is set only when positive.
      if (const char* name = H264ProfileName(s.videoProfile))
        av_opt_set(c->priv_data, "profile", name, 0);
      if (s.videoLevel > 0) c->level = s.videoLevel;
      break;
    default:
      break;
  }
}

}  // namespace

EncoderContext::~EncoderContext() { FreeAll(); }

// All of the setup runs under `lock_`. A failure returns false at once, and whatever was built is
// freed by FreeAll from the destructor or Finish.
bool EncoderContext::Open(const FormatSettings* settings) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!settings) {
    gLog.Write("Error parameter...");
    return false;
  }
  video_.packet.reset(av_packet_alloc());
  audio_.packet.reset(av_packet_alloc());
  // Both packets are allocated even when only one stream will be added.
  if (!video_.packet || !audio_.packet || !CreateOutput(*settings)) return false;
  // A stream is added only when its codec maps to a real codec id, so a file may hold only video
  // or only audio.
  if (FFmpegVideoCodec(settings->videoCodecId).id != AV_CODEC_ID_NONE &&
      !AddVideoStream(*settings))
    return false;
  if (FFmpegAudioCodec(settings->audioCodecId).id != AV_CODEC_ID_NONE &&
      !AddAudioStream(*settings))
    return false;
  if (video_ && !OpenVideoEncoder()) return false;
  if (audio_ && !OpenAudioEncoder()) return false;
  // Logs the output's layout (the last argument marks it as an output).
  av_dump_format(output_, 0, path_.c_str(), 1);
  return OpenFileAndWriteHeader();
}

bool EncoderContext::CreateOutput(const FormatSettings& s) {
  // The path is a fixed-length UTF-16 field, turned into UTF-8 for FFmpeg.
  path_ = win::Utf16ToUtf8(win::Utf16Field(s.outputPath, QELO_PATH_CHARS));
  const char* extension = ContainerExtension(s.formatId);
  // The container is guessed from a made-up name "output" plus the extension; an id with no
  // extension fails here.
  const AVOutputFormat* format =
      extension ? av_guess_format(nullptr, (std::string("output") + extension).c_str(), nullptr)
                : nullptr;
  if (!format) {
    gLog.Write("Error file format id...");
    return false;
  }
  if (avformat_alloc_output_context2(&output_, format, nullptr, path_.c_str()) < 0 || !output_) {
    gLog.Write("Failed to alloc format context...");
    return false;
  }
  // Room for interleaving, as the program streams (MPEG) expect of a muxer.
  output_->max_delay = kMaxMuxDelay;
  return true;
}

bool EncoderContext::AddVideoStream(const FormatSettings& s) {
  EncoderChoice choice = FFmpegVideoCodec(s.videoCodecId);
  if (s.videoCodecId == VCODEC_XVID && s.formatId == FORMAT_AVI)
    choice = {AV_CODEC_ID_MPEG4, nullptr};  // AVI takes the built-in MPEG-4 part 2
  const AVCodec* encoder = FindEncoder(choice);
  if (!encoder) {
    gLog.Write("failed to find encoder...");
    return false;
  }
  AVStream* stream = avformat_new_stream(output_, nullptr);
  CodecContextPtr c(avcodec_alloc_context3(encoder));
  if (!stream || !c) {
    gLog.Write("failed to create video stream...");
    return false;
  }
  stream->id = 0;
  c->bit_rate = s.videoBitRate;
  c->width = s.width;
  c->height = s.height;
  // The time base is the inverse of the frame rate, so one pts tick is one picture: 30000/1001 fps
  // gives a time base of 1001/30000.
  c->time_base = AVRational{s.frameRateDen, s.frameRateNum};
  c->framerate = AVRational{s.frameRateNum, s.frameRateDen};
  // A key frame at least every 12 pictures.
  c->gop_size = 12;
  // As many encoding threads as the machine has (slices, or whole frames
  // where the encoder works so), as the decoders have.
  c->thread_count = 0;
  // DV is asked for 4:2:2, every other codec for 4:2:0; ChoosePixelFormat falls back to the
  // encoder's first format.
  c->pix_fmt = ChoosePixelFormat(
      encoder, s.videoCodecId == VCODEC_DVVIDEO ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV420P);
  c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  ApplyVideoCodecOptions(c.get(), s);
  // Containers that keep codec headers globally need the encoder to put them in extradata rather
  // than in the stream.
  if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The Xvid encoder wants a sample aspect; square pixels are what the
  // frames have. (The built-in MPEG-4 encoder keeps its own IDCT: the Xvid
  // one trips its SIMD quantiser in this FFmpeg.)
  if (std::strcmp(encoder->name, "libxvid") == 0)
    c->sample_aspect_ratio = stream->sample_aspect_ratio = AVRational{1, 1};
  // The muxer may change the stream's time base when the header is written, so Encode rescales
  // every packet from the codec's base.
  stream->time_base = c->time_base;
  video_.stream = stream;
  video_.codec = std::move(c);
  return true;
}

bool EncoderContext::AddAudioStream(const FormatSettings& s) {
  const AVCodec* encoder = FindEncoder(FFmpegAudioCodec(s.audioCodecId));
  if (!encoder) {
    gLog.Write("can't find audio encoder...");
    return false;
  }
  AVStream* stream = avformat_new_stream(output_, nullptr);
  CodecContextPtr c(avcodec_alloc_context3(encoder));
  // The stream made by avformat_new_stream belongs to `output_` even on failure and is freed with
  // it.
  if (!stream || !c || s.channels <= 0 || s.sampleRate <= 0) {
    gLog.Write("Failed to create audio stream");
    return false;
  }
  stream->id = 1;
  inputFormat_ = SampleFormatForBits(s.bitsPerSample);
  c->bit_rate = s.audioBitRate;
  c->sample_rate = s.sampleRate;
  c->sample_fmt = ChooseSampleFormat(encoder, inputFormat_);
  av_channel_layout_default(&c->ch_layout, s.channels);
  // With a time base of 1 / sample rate, pts counts samples; EncodeAudioFrame advances it by each
  // frame's sample count.
  c->time_base = AVRational{1, s.sampleRate};
  c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  stream->time_base = c->time_base;
  audio_.stream = stream;
  audio_.codec = std::move(c);
  return true;
}

// avcodec_open2 runs under the shared CodecLock; the stream's parameters are copied only after the
// open, once the encoder has filled in its headers.
bool EncoderContext::OpenVideoEncoder() {
  AVCodecContext* c = video_.codec.get();
  {
    std::lock_guard<std::mutex> codecLock(CodecLock());
    if (avcodec_open2(c, c->codec, nullptr) < 0) {
      gLog.Write("failed to initialize encoder...");
      return false;
    }
  }
  avcodec_parameters_from_context(video_.stream->codecpar, c);
  // Encode runs on the encoding thread for every queued picture, and also with null from Finish.
  videoThread_ = std::make_unique<EncodingThread>([this](AVFrame* picture) {
    return Encode(video_, picture, "failed to encode video.", "failed to write encode frame....");
  });
  // One frame of the thread's pool gets a buffer at the codec's size and format up front, so a
  // failed allocation shows up in Open.
  AVFrame* first = videoThread_->Borrow();
  if (!first) {
    gLog.Write("failed malloc frame ");
    return false;
  }
  const bool allocated = NewPictureBuffer(first);
  videoThread_->GiveBack(first);
  if (!allocated) {
    gLog.Write("failed to malloc frame buf...");
    return false;
  }
  return true;
}

// Unref first drops the old buffer, which the encoder may still hold, before a fresh one of the
// codec's format and size is allocated.
bool EncoderContext::NewPictureBuffer(AVFrame* picture) {
  const AVCodecContext* c = video_.codec.get();
  av_frame_unref(picture);
  picture->format = c->pix_fmt;
  picture->width = c->width;
  picture->height = c->height;
  return av_frame_get_buffer(picture, 0) >= 0;
}

bool EncoderContext::OpenAudioEncoder() {
  AVCodecContext* c = audio_.codec.get();
  {
    std::lock_guard<std::mutex> codecLock(CodecLock());
    if (avcodec_open2(c, c->codec, nullptr) < 0) {
      gLog.Write("failed to initialize audio encoder...");
      return false;
    }
  }
  avcodec_parameters_from_context(audio_.stream->codecpar, c);
  const int channels = c->ch_layout.nb_channels;
  // The encoder's frame size when it has one, else the PCM default from kPcmFrameBytes.
  samplesPerFrame_ = c->frame_size > 1 ? c->frame_size : kPcmFrameBytes / channels;
  if (c->frame_size <= 1 && IsPcm16(c->codec_id)) samplesPerFrame_ /= 2;
  // Bytes of one input sample across all channels: 16-bit stereo gives 2 * 2 = 4.
  inputFrameBytes_ = channels * av_get_bytes_per_sample(inputFormat_);
  audioFrame_.reset(av_frame_alloc());
  if (audioFrame_) {
    audioFrame_->format = c->sample_fmt;
    audioFrame_->sample_rate = c->sample_rate;
    audioFrame_->nb_samples = samplesPerFrame_;
    av_channel_layout_copy(&audioFrame_->ch_layout, &c->ch_layout);
  }
  if (!audioFrame_ || av_frame_get_buffer(audioFrame_.get(), 0) < 0) {
    gLog.Write("Out of memory when alloc samples...");
    return false;
  }
  // `sampleBuffer_` collects the FrameBytes() bytes that AddAudio sends as one frame.
  sampleBuffer_.assign(FrameBytes(), 0);
  pending_ = 0;
  // With matching formats no converter is made, and EncodeAudioFrame copies the bytes straight in.
  if (c->sample_fmt == inputFormat_) return true;
  SwrContext* converter = nullptr;
  // The converter changes only the sample format; layout and rate are the same on both sides.
  if (swr_alloc_set_opts2(&converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
                          inputFormat_, c->sample_rate, 0, nullptr) < 0 ||
      swr_init(converter) < 0) {
    swr_free(&converter);
    gLog.Write("failed to initialize audio encoder...");
    return false;
  }
  sampleConverter_.reset(converter);
  return true;
}

bool EncoderContext::OpenFileAndWriteHeader() {
  // Formats flagged NOFILE do their own output, so no file is created for them.
  if (!(output_->oformat->flags & AVFMT_NOFILE)) {
    if (!file_.Create(path_)) return false;
    output_->pb = file_.Io();
  }
  // The muxer checks the streams against its container here (a codec it
  // cannot carry, a missing rate or size); it needs the file and the opened
  // encoders' parameters, so it comes after both.
  if (avformat_init_output(output_, nullptr) < 0) {
    gLog.Write("Invalid format context parameter...");
    return false;
  }
  if (avformat_write_header(output_, nullptr) < 0) {
    gLog.Write("failed to write file header...");
    return false;
  }
  return true;
}

// Returns true when no file is open. A file that has left its path counts as a failure; a file
// that got no frame or sample, or is empty, is removed.
bool EncoderContext::CloseFile() {
  if (!file_.IsOpen()) return true;
  bool whole = file_.Flush();
  if (!file_.StillAtPath()) {
    gLog.Write("output file(%s) is no longer at its path...", path_.c_str());
    whole = false;
  } else if ((!receivedMedia_ || file_.Empty()) && file_.Remove()) {
    gLog.Write("removed output without frame or sample(%s)", path_.c_str());
  }
  file_.Close();
  // Clears `pb` so that `output_` points at no closed I/O.
  if (output_) output_->pb = nullptr;
  return whole;
}

// Sends one frame (or, with null, the end of the stream) and writes every
// packet the encoder has ready.
bool EncoderContext::Encode(Output& out, AVFrame* frame, const char* encodeFailed,
                            const char* writeFailed) {
  int result = avcodec_send_frame(out.codec.get(), frame);
  // AVERROR_EOF is accepted so that draining an encoder that has already ended is not an error.
  if (result < 0 && result != AVERROR_EOF) {
    gLog.Write("%s", encodeFailed);
    return false;
  }
  AVPacket* packet = out.packet.get();
  for (;;) {
    result = avcodec_receive_packet(out.codec.get(), packet);
    // EAGAIN means the encoder wants more input and EOF that it is fully drained; both end this
    // call with success.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      gLog.Write("%s", encodeFailed);
      return false;
    }
    // A picture lasts one tick of the codec's time base; without a duration
    // the muxer cannot tell how long the last one is shown.
    if (packet->duration <= 0 && &out == &video_) packet->duration = 1;
    av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
    packet->stream_index = out.stream->index;
    // Video packets are written from the encoding thread and audio packets from the caller's
    // thread; `muxLock_` keeps the muxer's writes one at a time.
    std::lock_guard<std::mutex> muxing(muxLock_);
    if (av_interleaved_write_frame(output_, packet) < 0) {
      gLog.Write("%s", writeFailed);
      return false;
    }
  }
}

// The picture is converted here, from the caller's pixels, and encoded on
// the encoding thread while the caller goes on; an encoding or writing
// failure there (logged when it happens) is answered by the next call.
int EncoderContext::AddVideoFrame(int width, int height, int pixelFormat, const uint8_t* pixels) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!video_) return 0;
  // Only the value 1 is accepted; the converter below reads the pixels as BGRA.
  if (pixelFormat != 1) {
    gLog.Write("only support argb32 pixel format...");
    return 0;
  }
  if (!pixels || !videoThread_) {
    gLog.Write("Error parameter....avframe, data");
    return 0;
  }
  AVCodecContext* c = video_.codec.get();
  // No scaling is done: the picture must have the encoder's exact size.
  if (width != c->width || height != c->height) {
    gLog.Write("frame size %dx%d differs from the output's %dx%d...", width, height, c->width,
               c->height);
    return 0;
  }
  if (!output_) {
    gLog.Write("Error parameter...Format context...");
    return 0;
  }
  // A failure on the encoding thread from an earlier picture is answered here with 0.
  if (videoThread_->TakeFailure()) return 0;
  if (!converter_.Ensure(width, height, AV_PIX_FMT_BGRA, width, height, c->pix_fmt)) {
    gLog.Write("failed to convert image....");
    return 0;
  }
  AVFrame* picture = videoThread_->Borrow();
  if (!ConvertInto(picture, pixels, width, height)) {
    videoThread_->GiveBack(picture);
    return 0;
  }
  // One pts tick per picture, matching the 1 / frame-rate time base.
  picture->pts = video_.nextPts++;
  videoThread_->Queue(picture);
  receivedMedia_ = true;
  return 1;
}

// The encoder may still hold the picture's last buffer (B-frames,
// look-ahead): the picture then gets a new one. Every byte of it is written,
// so nothing is copied into it.
bool EncoderContext::ConvertInto(AVFrame* picture, const uint8_t* pixels, int width, int height) {
  if (!av_frame_is_writable(picture) && !NewPictureBuffer(picture)) {
    gLog.Write("failed to malloc frame buf...");
    return false;
  }
  // Rows are taken as tightly packed, `width * 4` bytes each.
  const FramePtr source = WrapPixels(pixels, width * 4, width, height, AV_PIX_FMT_BGRA);
  if (!source || !converter_.Scale(source.get(), picture)) {
    gLog.Write("failed to convert image....");
    return false;
  }
  return true;
}

bool EncoderContext::EncodeAudioFrame(const uint8_t* pcm, int samples) {
  AVFrame* frame = audioFrame_.get();
  // The encoder may still reference the frame's buffer, so it is made writable (copied if needed)
  // before new samples go in.
  if (av_frame_make_writable(frame) < 0) {
    gLog.Write("failed to write audio frame...");
    return false;
  }
  frame->nb_samples = samples;
  // Rate and layout are unchanged, so the samples in and out are equal in number.
  if (sampleConverter_)
    swr_convert(sampleConverter_.get(), frame->extended_data, samples, &pcm, samples);
  else
    std::memcpy(frame->extended_data[0], pcm, static_cast<size_t>(samples) * inputFrameBytes_);
  frame->pts = audio_.nextPts;
  audio_.nextPts += samples;
  receivedMedia_ = true;
  return Encode(audio_, frame, "failed to write audio frame...", "failed to write audio frame...");
}

// Returns 1 when all bytes were taken, 0 when there is no audio stream, on a bad argument, or when
// encoding a frame fails.
int EncoderContext::AddAudio(const uint8_t* pcm, int byteCount) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!audio_) return 0;
  if (!pcm || byteCount < 0) {
    gLog.Write("Error parameter...");
    return 0;
  }
  const int frameBytes = FrameBytes();
  int remaining = byteCount;
  // A whole frame may stay pending: it goes out once more bytes follow, or
  // at CloseAudio.
  while (pending_ + remaining > frameBytes) {
    const uint8_t* source = pcm;
    if (pending_ > 0) {
      const int fill = frameBytes - pending_;
      std::memcpy(sampleBuffer_.data() + pending_, pcm, fill);
      pcm += fill, remaining -= fill;
      pending_ = 0;
      source = sampleBuffer_.data();
    } else {
      pcm += frameBytes, remaining -= frameBytes;
    }
    if (!EncodeAudioFrame(source, samplesPerFrame_)) return 0;
  }
  std::memcpy(sampleBuffer_.data() + pending_, pcm, remaining);
  pending_ += remaining;
  return 1;
}

// Sends the pending bytes as a last frame. Returns 1 when nothing is pending and 0 without an
// audio stream.
int EncoderContext::CloseAudio() {
  std::lock_guard<std::mutex> lock(lock_);
  if (!audio_) return 0;
  if (pending_ == 0) return 1;
  const AVCodecContext* c = audio_.codec.get();
  const bool takesShortFrame =
      c->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
  // Only whole samples count: 6000 pending bytes at 4 bytes per sample give 1500 samples.
  int samples = pending_ / inputFrameBytes_;
  if (!takesShortFrame || samples == 0) {
    // The encoder takes whole frames only: the rest of the last one is
    // silence, never bytes left over from an earlier frame.
    uint8_t* tail = sampleBuffer_.data() + static_cast<size_t>(samples) * inputFrameBytes_;
    const int channels = c->ch_layout.nb_channels;
    // With a 2500-sample frame, 1500 real samples get 1000 of silence after them.
    av_samples_set_silence(&tail, 0, samplesPerFrame_ - samples, channels, inputFormat_);
    samples = samplesPerFrame_;
  }
  pending_ = 0;
  return EncodeAudioFrame(sampleBuffer_.data(), samples) ? 1 : 0;
}

// Returns 1 at once when no output exists, as after an earlier Finish. The encoding thread is
// finished before the drains, so no picture is still on its way.
int EncoderContext::Finish() {
  std::lock_guard<std::mutex> lock(lock_);
  if (!output_) return 1;
  if (videoThread_) videoThread_->Finish();
  // Encoders that hold frames back (B-frames, look-ahead) give them up now.
  if (video_) Encode(video_, nullptr, "failed to encode video.", "failed to write encode frame....");
  if (audio_) Encode(audio_, nullptr, "failed to write audio frame...", "failed to write audio frame...");
  // The trailer is written after both encoders are drained, since it finishes the file their
  // packets went into.
  const bool written = av_write_trailer(output_) == 0;
  if (!written) gLog.Write("failed to write file trailer...");
  const bool closed = CloseFile();
  FreeAll();
  return written && closed ? 1 : 0;
}

// Runs from Finish and again from the destructor; after the first run the members are empty and
// `output_` is null.
void EncoderContext::FreeAll() {
  videoThread_.reset();  // before the encoder it uses
  {
    // Codec contexts are freed under the same CodecLock that guarded their opening.
    std::lock_guard<std::mutex> codecLock(CodecLock());
    video_.codec.reset();
    audio_.codec.reset();
  }
  converter_.Reset();
  audioFrame_.reset();
  sampleConverter_.reset();
  // The file is closed before `output_` is freed, because `output_->pb` points at its I/O.
  CloseFile();
  avformat_free_context(output_);
  output_ = nullptr;
}

}  // namespace qelo::codecs
