/*
 * Builds the two shader programs and skips GL calls that would set what the context already has.
 * All requests go through cache(), which drops its knowledge of bindings when the context
 * generation changes; useProgram() separately rebuilds the programs for a new generation.
 * Projection and point size are only stored when set and reach the GPU in the next useProgram(),
 * so they must be set before it. Code that binds a texture or program or changes blending or
 * clipping by direct GL calls has to call invalidateStateCache() afterwards, or later requests may
 * be skipped wrongly.
 */
#include "engine/graphics/GLState.h"

#include <GLES2/gl2.h>

#include <array>
#include <string>

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsTexts.h"
#include "engine/graphics/RenderContext.h"

namespace tern::glstate {

namespace {

// Attribute slots shared by both programs.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColour = 2;

// Both programs use this vertex shader. The projection packs the scale in xy and the offset in zw:
// for a width of 960, scale 2/960 and offset -1 take x = 0 to -1 and x = 960 to 1.
constexpr char kVertexShader[] = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_colour;
uniform vec4 u_projection;
uniform float u_pointSize;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    gl_PointSize = u_pointSize;
    v_texCoord = a_texCoord;
    v_colour = a_colour;
})";

constexpr char kColourFragment[] = R"(
precision mediump float;
varying vec4 v_colour;
void main() { gl_FragColor = v_colour; })";

// The vertex colour tints the texture channel by channel; opaque white leaves it unchanged.
constexpr char kTextureFragment[] = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_colour; })";

// Program 0 stands for not built, and GL ignores a uniform set at location -1.
struct Built {
    GLuint program = 0;
    GLint projection = -1;
    GLint pointSize = -1;
};

struct Cache {
    unsigned generation = 0;       // the context the programs were built in
    unsigned cacheGeneration = 0;  // the context the cached bindings belong to
    std::array<Built, 2> programs;
    // In these bindings an empty optional means unknown, which differs from every request and so
    // forces the next GL call.
    std::optional<Program> program;
    std::optional<unsigned> texture;
    std::optional<draw::BlendFunc> blend;
    // Two levels: the outer one says whether the clipping state is known, the inner one is the
    // rectangle, or none when clipping is off.
    std::optional<std::optional<Rect>> scissor;
    std::array<float, 4> projection{1, 1, 0, 0};
    float pointSize = 1;
    unsigned invalidations = 0;
    unsigned shaderReloads = 0;
};

// Only what is bound gets forgotten; the program objects, projection and point size stay.
void forgetBindings(Cache& c) {
    c.program.reset();
    c.texture.reset();
    c.blend.reset();
    c.scissor.reset();
}

// What a new context has bound is nothing the cache knew of the old one.
Cache& cache() {
    static Cache* instance = new Cache();
    // Checked on each access, so no setter compares its request with bindings of a context that is
    // gone.
    if (instance->cacheGeneration != RenderContext::generation()) {
        forgetBindings(*instance);
        instance->cacheGeneration = RenderContext::generation();
    }
    return *instance;
}

GLuint compile(GLenum kind, const char* source, const char* name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string message(512, '\0');
        glGetShaderInfoLog(shader, GLsizei(message.size()), nullptr, message.data());
        log(texts::graphics::kShaderFailed, name, message.c_str());
    }
    // A shader that failed to compile is returned all the same: linking then fails, and build()
    // reports that by returning program 0.
    return shader;
}

Built build(const char* fragment, const char* name) {
    Built built;
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, name);
    GLuint pixel = compile(GL_FRAGMENT_SHADER, fragment, name);
    built.program = glCreateProgram();
    glAttachShader(built.program, vertex);
    glAttachShader(built.program, pixel);
    // Attribute slots take effect only at linking, so they are bound before it. Fixing them lets
    // one vertex layout serve both programs.
    glBindAttribLocation(built.program, kPosition, "a_position");
    glBindAttribLocation(built.program, kTexCoord, "a_texCoord");
    glBindAttribLocation(built.program, kColour, "a_colour");
    glLinkProgram(built.program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    GLint ok = GL_FALSE;
    glGetProgramiv(built.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log(texts::graphics::kShaderFailed, name, "link");
        glDeleteProgram(built.program);
        return {};
    }
    built.projection = glGetUniformLocation(built.program, "u_projection");
    built.pointSize = glGetUniformLocation(built.program, "u_pointSize");
    // glUniform1i() writes to the current program, so this one has to be made current first. The
    // sampler reads texture unit 0; the colour program has no such uniform, and its location of -1
    // is ignored.
    glUseProgram(built.program);
    glUniform1i(glGetUniformLocation(built.program, "u_texture"), 0);
    return built;
}

void buildPrograms() {
    Cache& c = cache();
    c.generation = RenderContext::generation();
    c.programs = {build(kColourFragment, "colour"), build(kTextureFragment, "texture")};
    // build() made other programs current without telling the cache, so the next useProgram() must
    // bind again.
    c.program.reset();
}

bool programsReady() {
    Cache& c = cache();
    // The second test catches a cache with nothing built although the generation numbers agree.
    if (c.generation != RenderContext::generation() || !c.programs[0].program) buildPrograms();
    return c.programs[0].program && c.programs[1].program;
}

}  // namespace

void invalidateStateCache() {
    Cache& c = cache();
    forgetBindings(c);
    ++c.invalidations;
}

unsigned stateCacheInvalidations() {
    return cache().invalidations;
}

void reloadDefaultShaders() {
    ++cache().shaderReloads;
    // Without a context the request is just counted; the programs are built when useProgram()
    // first needs them.
    if (RenderContext::current()) buildPrograms();
}

unsigned defaultShaderReloads() {
    return cache().shaderReloads;
}

bool useProgram(Program program) {
    if (!programsReady()) return false;
    Cache& c = cache();
    const Built& built = c.programs[size_t(program)];
    if (c.program != program) {
        glUseProgram(built.program);
        c.program = program;
    }
    // Sent on each call even when the program stays the same: the stored values may have changed
    // since, and each program holds its own copy of the uniforms.
    glUniform4fv(built.projection, 1, c.projection.data());
    glUniform1f(built.pointSize, c.pointSize);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColour);
    if (program == Program::Texture) {
        glEnableVertexAttribArray(kTexCoord);
    } else {
        // Colour draws carry no texture coordinates, so the array a textured draw enabled must not
        // be read for them.
        glDisableVertexAttribArray(kTexCoord);
    }
    return true;
}

void bindTexture(unsigned name) {
    Cache& c = cache();
    // Texture 0 is a known value like any other; only the empty optional always binds.
    if (c.texture == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    c.texture = name;
}

namespace {
GLenum factor(draw::BlendFactor f) {
    using F = draw::BlendFactor;
    switch (f) {
        case F::Zero:
            return GL_ZERO;
        case F::One:
            return GL_ONE;
        case F::SrcColor:
            return GL_SRC_COLOR;
        case F::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case F::SrcAlpha:
            return GL_SRC_ALPHA;
        case F::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case F::DstAlpha:
            return GL_DST_ALPHA;
        case F::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case F::DstColor:
            return GL_DST_COLOR;
        case F::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}
}  // namespace

void setBlendFunc(const draw::BlendFunc& blend) {
    Cache& c = cache();
    if (c.blend == blend) return;
    // Blending is switched on once while its state is unknown. Nothing here turns it off, so later
    // changes need only the factors.
    if (!c.blend) glEnable(GL_BLEND);
    glBlendFunc(factor(blend.source), factor(blend.destination));
    c.blend = blend;
}

void setScissor(const std::optional<Rect>& pixels) {
    Cache& c = cache();
    // A request for no clipping also counts as a match once clipping is known to be off.
    if (c.scissor && *c.scissor == pixels) return;
    if (pixels) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(std::lround(pixels->origin.x)), GLint(std::lround(pixels->origin.y)),
                  GLsizei(std::lround(pixels->size.width)),
                  GLsizei(std::lround(pixels->size.height)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    c.scissor = pixels;
}

void setProjection(float scaleX, float scaleY, float offsetX, float offsetY) {
    cache().projection = {scaleX, scaleY, offsetX, offsetY};
}

void setPointSize(float pixels) {
    cache().pointSize = pixels;
}

}  // namespace tern::glstate
