/* The assembler's C API in the browser build: a job takes sources by name and command-line run
   options, assembles one source as `brismore [options] NAME` would in the source's folder, and
   keeps what that gives: the listing and object file, standard error, the summary, and the files
   of every format the core offers, each with the command line's words for a refusal or warning.
   Every pointer a job returns stays valid until the job is destroyed. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct brismore_job brismore_job;

brismore_job* brismore_job_create(void);
void brismore_job_destroy(brismore_job* job);

/* A source file's bytes under its name (a path relative to the folder of the run). */
void brismore_job_add_source(brismore_job* job, const char* name, const char* bytes, size_t size);
/* One run option as the command line writes it: --cpc-timing, --m1-wait (value ignored), --fill,
   --entry or --emit. Returns the command line's usage error, "brismore: ..." without a line feed,
   or null; a job given a usage error assembles nothing. */
const char* brismore_job_option(brismore_job* job, const char* option, const char* value);
/* Asks for every format the core offers besides those of --emit, each as its own
   `brismore --emit FORMAT NAME` would write it; what they refuse or warn about is kept apart from
   standard error. */
void brismore_job_offer_every_format(brismore_job* job);

/* Assembles the source of that name; returns the command line's exit status (0, 1 or 2). */
int brismore_job_assemble(brismore_job* job, const char* source_name);

/* Standard error, every line ended by a line feed. */
const char* brismore_job_standard_error(const brismore_job* job);
/* The summary's figures as standard output shows them, one per line. */
const char* brismore_job_summary(const brismore_job* job);

/* The files: the object file and the listing (when written), then each format asked for. */
size_t brismore_job_output_count(const brismore_job* job);
/* "obj", "lst" or the format's name. */
const char* brismore_job_output_kind(const brismore_job* job, size_t index);
/* The file's name as the command line names it in the source's folder. */
const char* brismore_job_output_name(const brismore_job* job, size_t index);
/* The bytes, null when the file was not written. */
const unsigned char* brismore_job_output_data(const brismore_job* job, size_t index);
size_t brismore_job_output_size(const brismore_job* job, size_t index);
/* Why it was not written, or what may keep it from running, as the lines the command line writes
   on standard error; empty when there is nothing to say. */
const char* brismore_job_output_note(const brismore_job* job, size_t index);

/* Every format's name, separated by ", ". */
const char* brismore_format_names(void);

#ifdef __cplusplus
}
#endif
